#pragma once
// Reads every line of an open reader, parses it and appends it to the store, numbered
// from 1. Reading stays on the calling thread while other threads parse batches of lines,
// and batches are appended in file order, so the store ends exactly as a one-thread load
// leaves it.
#include <cstdint>

class CLogStore;
class CStdioFileEx;

// `parseThreads` 0 parses on the calling thread. The caller holds the store's m_logLock.
// Returns the number of records appended.
int64_t LoadRecords(CStdioFileEx& file, CLogStore& store, int parseThreads);

// The parse threads worth starting on this machine.
int DefaultParseThreads();
