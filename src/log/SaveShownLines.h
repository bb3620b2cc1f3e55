#pragma once
// Writes the lines behind some records of a log, read again from its source: the store keeps
// the text of each line, not its bytes. A record is one piece of a line as the loader read it,
// so the source is cut into the same pieces, and a line is written once when any of its
// pieces is asked for.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "log/SourceStamp.h"

enum class SaveEncoding {
    AsSource,  // the source's bytes: its code page, or UTF-16 with its mark, its line ends
    Utf8,      // the text in UTF-8, with the source's line ends
};

struct SaveRequest {
    std::string source;                // in the file system's bytes
    SourceStamp stamp;                 // the source when it was read
    bool bGrowing = false;             // a capture file, which may have grown since
    int codePage = -1;                 // the one the source was read with
    int32_t records = 0;               // how many records the store holds of it
    std::vector<int32_t> lineIndexes;  // the records whose lines are written, increasing
    std::string target;                // for SaveShownLines
    SaveEncoding encoding = SaveEncoding::AsSource;
};

enum class SaveEnd {
    Written,
    SourceGone,     // the source is no longer there
    SourceChanged,  // its lines are no longer the ones the store holds
    ReadFailed,
    WriteFailed,  // `error` says why; the target is as it was
};

struct SaveOutcome {
    SaveEnd end = SaveEnd::Written;
    int error = 0;
    int64_t lines = 0;  // written
};

// Takes the bytes written; false when they could not be.
using LineSink = std::function<bool(std::string_view bytes)>;
SaveOutcome WriteShownLines(const SaveRequest& request, const LineSink& out);

// Writes them to `request.target`, whole or not at all.
SaveOutcome SaveShownLines(const SaveRequest& request);
