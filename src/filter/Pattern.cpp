#include "filter/Pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <memory>

namespace {

// Backtracking steps one search may take. Real patterns on real lines take a few hundred at
// most; a runaway one is stopped here after some 50 microseconds.
constexpr uint32_t kMatchLimit = 20000;
// Only the interpreter, used where the JIT is not available, has a depth to limit.
constexpr uint32_t kDepthLimit = 1000;

// Each thread's match data, one pair: only where the whole match lies is read.
struct ThreadMatchData {
    ThreadMatchData()
        : narrow(pcre2_match_data_create_8(1, nullptr)),
          wide(pcre2_match_data_create_16(1, nullptr)) {}
    ~ThreadMatchData() {
        pcre2_match_data_free_8(narrow);
        pcre2_match_data_free_16(wide);
    }
    ThreadMatchData(const ThreadMatchData&) = delete;
    ThreadMatchData& operator=(const ThreadMatchData&) = delete;
    pcre2_match_data_8* narrow;
    pcre2_match_data_16* wide;
};

ThreadMatchData& MatchData() {
    thread_local ThreadMatchData data;
    return data;
}

// Every failure but "no match" is a limit, or the JIT's stack, that stopped the search.
Pattern::Outcome OutcomeOf(int rc) {
    if (rc >= 0) return Pattern::Outcome::Match;
    if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) return Pattern::Outcome::NoMatch;
    return Pattern::Outcome::Costly;
}

bool FitsNarrowUnits(std::u16string_view text) {
    for (const char16_t unit : text)
        if (unit > 0xFF) return false;
    return true;
}

}  // namespace

struct Pattern::Code {
    pcre2_code_8* narrow = nullptr;
    pcre2_code_16* wide = nullptr;
    pcre2_match_context_8* narrowContext = nullptr;
    pcre2_match_context_16* wideContext = nullptr;

    ~Code() {
        pcre2_code_free_8(narrow);
        pcre2_code_free_16(wide);
        pcre2_match_context_free_8(narrowContext);
        pcre2_match_context_free_16(wideContext);
    }
};

Pattern::Pattern(std::u16string_view pattern, bool ignoreCase, bool whole)
    : m_pCode(std::make_unique<Code>()) {
    // UCP gives \w, \d, \b and case the Unicode meaning in both widths alike.
    uint32_t options = PCRE2_UCP | (ignoreCase ? PCRE2_CASELESS : 0) |
                       (whole ? PCRE2_ANCHORED | PCRE2_ENDANCHORED : 0);
    int error = 0;
    PCRE2_SIZE offset = 0;
    // A log line may hold a lone surrogate: the search then treats it as no character.
    m_pCode->wide =
        pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.data()), pattern.size(),
                         options | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    if (!m_pCode->wide) {
        char16_t message[256];
        const int length =
            pcre2_get_error_message_16(error, reinterpret_cast<PCRE2_UCHAR16*>(message), 256);
        m_fault = PatternFault{std::u16string(message, length > 0 ? size_t(length) : 0), offset};
        return;
    }
    pcre2_jit_compile_16(m_pCode->wide, PCRE2_JIT_COMPLETE);
    m_pCode->wideContext = pcre2_match_context_create_16(nullptr);
    pcre2_set_match_limit_16(m_pCode->wideContext, kMatchLimit);
    pcre2_set_depth_limit_16(m_pCode->wideContext, kDepthLimit);
    if (!FitsNarrowUnits(pattern)) return;
    std::string bytes(pattern.size(), '\0');
    for (size_t i = 0; i < pattern.size(); ++i) bytes[i] = static_cast<char>(pattern[i]);
    // What the 8-bit library refuses (\x{100}, say) is searched in widened text instead.
    m_pCode->narrow = pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(bytes.data()), bytes.size(),
                                      options, &error, &offset, nullptr);
    if (!m_pCode->narrow) return;
    pcre2_jit_compile_8(m_pCode->narrow, PCRE2_JIT_COMPLETE);
    m_pCode->narrowContext = pcre2_match_context_create_8(nullptr);
    pcre2_set_match_limit_8(m_pCode->narrowContext, kMatchLimit);
    pcre2_set_depth_limit_8(m_pCode->narrowContext, kDepthLimit);
}

Pattern::~Pattern() = default;

Pattern::Outcome Pattern::Search(const WStr& text) const {
    if (m_fault) return Outcome::NoMatch;
    if (!text.IsNarrow()) {
        MatchSpan match{};
        return Search(text.Wide(), 0, match);
    }
    if (!m_pCode->narrow) {
        thread_local std::u16string widened;
        widened.resize(text.size());
        text.CopyTo(widened.data());
        MatchSpan match{};
        return Search(widened, 0, match);
    }
    const std::string_view units = text.Narrow();
    return OutcomeOf(pcre2_match_8(m_pCode->narrow, reinterpret_cast<PCRE2_SPTR8>(units.data()),
                                   units.size(), 0, 0, MatchData().narrow, m_pCode->narrowContext));
}

Pattern::Outcome Pattern::Search(std::u16string_view text, size_t from, MatchSpan& match) const {
    if (m_fault) return Outcome::NoMatch;
    pcre2_match_data_16* data = MatchData().wide;
    const Outcome outcome =
        OutcomeOf(pcre2_match_16(m_pCode->wide, reinterpret_cast<PCRE2_SPTR16>(text.data()),
                                 text.size(), from, 0, data, m_pCode->wideContext));
    if (outcome == Outcome::Match) {
        const PCRE2_SIZE* pair = pcre2_get_ovector_pointer_16(data);
        match = {pair[0], pair[1]};
    }
    return outcome;
}
