#pragma once
// Reads every line of an open reader, parses it and appends it to the store, numbered
// from 1. Reading stays on the calling thread while other threads parse batches of lines,
// and batches are appended in file order, so the store ends exactly as a one-thread load
// leaves it.
#include <cstdint>
#include <functional>

class LogStore;
class CStdioFileEx;

// How a load ended.
enum class LoadEnd {
    Complete,     // the reader reported the end of the file
    Stopped,      // the caller asked it to stop
    OutOfMemory,  // memory ran out; the lines read before the batch that failed are kept
    ReadError,    // reading the file failed; the lines read before are kept
};

struct LoadResult {
    int64_t records = 0;
    LoadEnd end = LoadEnd::Complete;
};

// What a load that lost lines tells its user ("out of memory", "read error"); null for a
// load that kept every line it was asked for.
const char* LoadEndText(LoadEnd end);

// Asked once per batch; true ends the load after the batches already read, which are kept.
using LoadStopCheck = std::function<bool()>;

// `parseThreads` 0 parses on the calling thread. No other writer of the store runs meanwhile.
LoadResult LoadRecords(CStdioFileEx& file, LogStore& store, int parseThreads,
                       const LoadStopCheck& stopRequested = {});

// The parse threads worth starting on this machine.
int DefaultParseThreads();
