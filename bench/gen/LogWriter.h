#pragma once
// Writes a whole generated log: lines in big chunks, encoded, cut at the size or line
// count asked for.
#include <cstdint>
#include <functional>
#include <string_view>

#include "gen/LogGenerator.h"
#include "gen/TextEncoder.h"

struct GenOptions {
    uint64_t seed = 1;
    LogFormat format = LogFormat::Time;
    TextEncoding encoding = TextEncoding::Utf8;
    bool crlf = false;
    // Stop at the first line end at or past this many bytes of output (0: no limit) ...
    uint64_t sizeBytes = 0;
    // ... or after this many lines (0: no limit), whichever comes first.
    uint64_t lineCount = 0;
};

struct GenSummary {
    uint64_t bytes = 0;
    uint64_t lines = 0;
    bool complete = true;  // false when the sink refused a chunk
};

// Receives the file's bytes in order; returns false to stop the writing.
using ByteSink = std::function<bool(std::string_view)>;

// With neither limit set the log never ends; the sink must stop it.
GenSummary WriteLog(const GenOptions& options, const ByteSink& sink);
