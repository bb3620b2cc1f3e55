#pragma once
// Filters a saved log without keeping it: the file is read in batches that parse threads
// scan in turn, and each batch's passing records are printed, in file order, as soon as the
// batches before it are done. Memory stays that of a few batches whatever the file's size.
// A line that cannot hold any Find term is counted but not parsed, where the code page lets
// a byte search tell.
#include <cstdint>
#include <string>

#include "filter/FilterCriteria.h"
#include "log/LogLoader.h"

class RecordWriter;

struct StreamOutcome {
    bool opened = false;
    LoadEnd end = LoadEnd::Complete;
    int64_t rows = 0;  // the records that passed
};

// Prints each record of `path` that passes `criteria` (which hold no Process terms: a line's
// process may be named only by a later line, so those need the whole log) to `writer`, or only
// counts them when `writer` is null. `parseThreads` 0 scans on the calling thread.
StreamOutcome StreamFilteredRecords(const std::string& path, int codePage,
                                    const FilterSnapshot& criteria, RecordWriter* writer,
                                    int parseThreads);
