// Micro benchmarks of the per-line hot paths: decoding, parsing and word search.
#include <benchmark/benchmark.h>

#include <string>

#include "filter/TermMatcher.h"
#include "filter/TextSearch.h"
#include "log/LogBytes.h"
#include "log/LogParser.h"
#include "platform/CodePage.h"
#include "platform/StrArena.h"
#include "platform/Utf8.h"

namespace {

const std::u16string kTimeLine =
    u"09-23 14:15:02.345 I/ActivityManager(  123): Start proc 4242:com.example.app/u0a77 "
    u"for activity com.example.app/.MainActivity";
const std::u16string kThreadTimeLine =
    u"09-23 14:15:02.345  1711  1789 I ActivityManager: Start proc 4242:com.example.app/u0a77 "
    u"for activity com.example.app/.MainActivity";

void BM_ParseTimeLine(benchmark::State& state) {
    StrArena arena;
    for (auto _ : state) benchmark::DoNotOptimize(ParseLogLine(kTimeLine, arena));
    state.SetBytesProcessed(state.iterations() * int64_t(kTimeLine.size()));
}
BENCHMARK(BM_ParseTimeLine);

void BM_ParseThreadTimeLine(benchmark::State& state) {
    StrArena arena;
    for (auto _ : state) benchmark::DoNotOptimize(ParseLogLine(kThreadTimeLine, arena));
    state.SetBytesProcessed(state.iterations() * int64_t(kThreadTimeLine.size()));
}
BENCHMARK(BM_ParseThreadTimeLine);

// The entry a load and the follower share, on a line of bytes as the file holds it.
void BM_ParseLogBytes(benchmark::State& state) {
    const std::string line(kThreadTimeLine.begin(), kThreadTimeLine.end());
    const std::string bytes = line + "\r\n";
    LineDecoder decoder(kCodePageUtf8, false);
    StrArena arena;
    for (auto _ : state) benchmark::DoNotOptimize(ParseLogBytes(bytes, decoder, arena));
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseLogBytes);

void BM_DecodeUtf8Ascii(benchmark::State& state) {
    const std::string line(110, 'a');
    std::u16string out(line.size(), u'\0');
    for (auto _ : state) benchmark::DoNotOptimize(DecodeUtf8(line.data(), line.size(), out.data()));
    state.SetBytesProcessed(state.iterations() * int64_t(line.size()));
}
BENCHMARK(BM_DecodeUtf8Ascii);

// A message in one byte per unit, as nearly all are, searched as a Find pass does.
void BM_ContainsTextMiss(benchmark::State& state) {
    const WStr message(std::u16string_view(kTimeLine).substr(45));
    const SearchTerm term(u"timeout");
    for (auto _ : state) benchmark::DoNotOptimize(ContainsText(message, term));
    state.SetBytesProcessed(state.iterations() * int64_t(message.size()));
}
BENCHMARK(BM_ContainsTextMiss);

// The same message asked of a Find box in each of its modes.
void BM_TermMatcherMiss(benchmark::State& state, MatchMode mode, const char16_t* text) {
    const WStr message(std::u16string_view(kTimeLine).substr(45));
    const TermMatcher matcher(WStr(text), mode, MatchScope::Part);
    for (auto _ : state) benchmark::DoNotOptimize(matcher.Matches(message));
    state.SetBytesProcessed(state.iterations() * int64_t(message.size()));
}
BENCHMARK_CAPTURE(BM_TermMatcherMiss, default, MatchMode{}, u"timeout");
BENCHMARK_CAPTURE(BM_TermMatcherMiss, ignore_case, MatchMode{.bIgnoreCase = true}, u"timeout");
BENCHMARK_CAPTURE(BM_TermMatcherMiss, regex, MatchMode{.bRegex = true}, u"E.*timeout|SIGSEGV");

}  // namespace

BENCHMARK_MAIN();
