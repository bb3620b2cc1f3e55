/*
 * Produces a whole log as a stream of bytes for a caller-supplied sink. One generator lives for
 * the whole run and fills a text buffer with lines, the encoder turns the buffer into the output
 * encoding, and the result goes to the sink chunk by chunk. The loop ends when the line count is
 * reached, when the encoded size is reached or when the sink returns false. The totals in the
 * summary change in one place, after the sink has accepted the bytes, and the size limit is worked
 * out from those same totals.
 */
#include "gen/LogWriter.h"

namespace {

// Lines are made and encoded in chunks of about this many bytes of UTF-8.
constexpr size_t kChunkBytes = size_t(4) << 20;

}  // namespace

// Runs until one of three exits: no line left to make, the size reached inside the current chunk,
// or a refusal by the sink. The first two leave `complete` true. With both limits at 0 only the
// sink can end the loop.
GenSummary WriteLog(const GenOptions& options, const ByteSink& sink) {
    // Made once, outside the loop, because it carries the clock, the pids and the queued lines of
    // an unfinished event from one chunk to the next. A new one for each chunk would start again
    // from the seed and repeat the same text.
    LogGenerator generator(options.seed, options.format, options.crlf);
    TextEncoder encoder(options.encoding);
    TextBuffer text;
    GenSummary summary;
    // Every byte of output passes through here. A refusal sets `complete` to false and returns
    // before the totals are touched, so a refused chunk is not counted. Empty bytes skip the sink
    // and still succeed, so an encoding without a preamble does not cause an empty call.
    const auto emit = [&](std::string_view bytes, uint64_t lines) {
        if (!bytes.empty() && !sink(bytes)) return summary.complete = false;
        summary.bytes += bytes.size();
        summary.lines += lines;
        return true;
    };

    // The preamble has to come before the first line and counts as no line, but its bytes do count
    // towards `sizeBytes`.
    if (!emit(encoder.Preamble(), 0)) return summary;
    for (;;) {
        // `AppendLine` adds to what is there, so without this the previous chunk would be sent
        // again.
        text.clear();
        uint64_t lines = 0;
        // The size is tested before a line is added, so a chunk can pass `kChunkBytes` by up to
        // one line. `summary.lines` holds the lines already delivered and `lines` those in this
        // chunk: with a count of 10 and 7 delivered, the loop stops at 3. The count can run out in
        // the middle of a multi-line event.
        while (text.size() < kChunkBytes &&
               (options.lineCount == 0 || summary.lines + lines < options.lineCount)) {
            generator.AppendLine(text);
            ++lines;
        }
        // The buffer has just been emptied, so zero lines can only mean that the line count was
        // reached in an earlier round.
        if (lines == 0) return summary;
        std::string_view chunk = encoder.Encode(text.view());
        // The comparison uses encoded bytes, since `sizeBytes` limits the output and not the UTF-8
        // text. An exact hit also takes this branch, so the run ends here and no further chunk is
        // made. Example: with 5,000,000 asked for and 4,200,000 delivered, `wanted` is 800,000.
        // The fallback of 1 is for a preamble that alone fills the size, because a chunk that
        // reached it would already have returned.
        if (options.sizeBytes != 0 && summary.bytes + chunk.size() >= options.sizeBytes) {
            // At least one line, however small the size asked for.
            const uint64_t wanted =
                options.sizeBytes > summary.bytes ? options.sizeBytes - summary.bytes : 1;
            // `wanted` is never larger than the chunk, by the test above. The cut falls on a line
            // end, so the output can pass `sizeBytes` by the rest of one line but does not stop in
            // the middle of it.
            chunk = chunk.substr(0, encoder.EndOfLineAtOrAfter(chunk, wanted));
            // The cut may have dropped lines, so `lines` no longer fits and the line ends that
            // remain are counted. The result of `emit` is not needed: the function returns either
            // way, and a refusal is already recorded in the summary.
            emit(chunk, encoder.CountLineEnds(chunk));
            return summary;
        }
        // The whole chunk goes out here, so the count kept while filling it is right as it stands.
        if (!emit(chunk, lines)) return summary;
    }
}
