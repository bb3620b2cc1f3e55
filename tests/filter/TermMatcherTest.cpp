/*
 * Checks how the text of a filter box is matched against log fields, as plain words split at "|"
 * or as a regular expression, with or without case. Tables of cases run over each storage a string
 * can have, since the result must not depend on it. Further tests compare the caseless search with
 * a plain search in folded text, and check pattern faults and highlighted spans. The last two go
 * through FilterCriteria and a whole pass, where matchers are reused and costly lines are counted.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "filter/CaseFold.h"
#include "filter/FilterCriteria.h"
#include "filter/PassMatcher.h"
#include "filter/TermMatcher.h"
#include "log/LogStore.h"

namespace {

// The three ways a field is stored: one byte a unit, UTF-16 on its own, and UTF-16 cut from
// a wider text (so that its units do not start a buffer).
std::vector<WStr> Storages(std::u16string_view text) {
    std::vector<WStr> storages;
    const WStr plain(text);
    storages.push_back(plain);
    // A text that is already wide has just the one storage, so it gives a single entry.
    if (plain.IsNarrow()) {
        // The Hangul character forces two bytes a unit and Mid(1) cuts it off again, which leaves
        // the same text in wide storage. The check below makes sure that the cut did not narrow
        // it, or both entries would test the same thing.
        const WStr wide = WStr(u"\uD55C" + std::u16string(text)).Mid(1);
        EXPECT_FALSE(wide.IsNarrow());
        storages.push_back(wide);
    }
    return storages;
}

std::string Utf8(std::u16string_view text) {
    return WStr(text).ToUtf8();
}

constexpr MatchMode kDefault{};
constexpr MatchMode kIgnoreCase{.bIgnoreCase = true};
constexpr MatchMode kRegex{.bRegex = true};
constexpr MatchMode kRegexIgnoreCase{.bIgnoreCase = true, .bRegex = true};

TEST(TermMatcher, MatchesAlikeWhateverTheStorage) {
    // Some entries are there for one rule. A lone "|" holds only empty words and matches nothing.
    // "dalvik|dalvikvm" must cover the whole of dalvikvm although its first alternative stops
    // early. "\x{100}|b" must still find b in one-byte text, which cannot hold the first
    // alternative.
    const struct {
        std::u16string_view text;
        MatchMode mode;
        MatchScope scope;
        std::u16string_view field;
        bool matches;
    } cases[] = {
        // The default mode: case-sensitive substrings split at "|".
        {u"Wifi", kDefault, MatchScope::Part, u"wifi up", false},
        {u"fail|timeout", kDefault, MatchScope::Part, u"a timeout", true},
        {u"|", kDefault, MatchScope::Part, u"anything", false},
        {u"dalvikvm", kDefault, MatchScope::Whole, u"dalvikvm-heap", false},
        // Ignore case folds both sides, in Latin-1 and beyond.
        {u"fatal exception", kIgnoreCase, MatchScope::Part, u"FATAL EXCEPTION: main", true},
        {u"\u00E9t\u00E9", kIgnoreCase, MatchScope::Part, u"L'\u00C9T\u00C9", true},
        {u"\u00C9", kIgnoreCase, MatchScope::Part, u"caf\u00E9", true},
        {u"\u0394\u03B5", kIgnoreCase, MatchScope::Part, u"\u03B4\u0395", true},
        // The Kelvin sign folds to k, the micro sign to mu: found in text of either storage.
        {u"\u212Aelvin", kIgnoreCase, MatchScope::Part, u"kelvin", true},
        {u"\u03BC", kIgnoreCase, MatchScope::Part, u"5 \u00B5s", true},
        {u"stra\u00DFe", kIgnoreCase, MatchScope::Part, u"STRASSE", false},
        {u"x|Timeout", kIgnoreCase, MatchScope::Part, u"a TIMEOUT", true},
        {u"Dalvikvm", kIgnoreCase, MatchScope::Whole, u"dalvikVM", true},
        {u"Dalvikvm", kIgnoreCase, MatchScope::Whole, u"dalvikVM-heap", false},
        // A pattern is the whole text, "|" its own alternation.
        {u"Exception.*main", kRegex, MatchScope::Part, u"FATAL Exception in main", true},
        {u"Exception.*main", kRegex, MatchScope::Part, u"exception in main", false},
        {u"exception.*MAIN", kRegexIgnoreCase, MatchScope::Part, u"Exception in main", true},
        {u"E.*timeout|SIGSEGV", kRegex, MatchScope::Part, u"signal SIGSEGV", true},
        {u"^a|b$", kRegex, MatchScope::Part, u"xab", true},
        {u"\\d{3}", kRegex, MatchScope::Part, u"pid 12", false},
        {u"\u00E9+", kRegexIgnoreCase, MatchScope::Part, u"\u00C9\u00C9", true},
        {u"\\x{100}|b", kRegex, MatchScope::Part, u"abc", true},
        {u"\\x{100}", kRegex, MatchScope::Part, u"abc", false},
        {u"\\w+", kRegex, MatchScope::Part, u"\u00E9", true},
        {u"dalvik.*", kRegex, MatchScope::Whole, u"dalvikvm-heap", true},
        {u"dalvik|dalvikvm", kRegex, MatchScope::Whole, u"dalvikvm", true},
        {u"vm", kRegex, MatchScope::Whole, u"dalvikvm", false},
        // An invalid pattern matches nothing.
        {u"(unclosed", kRegex, MatchScope::Part, u"(unclosed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.text) + " in " + Utf8(c.field));
        const TermMatcher matcher(WStr(c.text), c.mode, c.scope);
        for (const WStr& field : Storages(c.field)) EXPECT_EQ(matcher.Matches(field), c.matches);
        // The same question again through a plain UTF-16 view instead of a WStr.
        EXPECT_EQ(matcher.Matches(c.field), c.matches);
    }
}

TEST(TermMatcher, CaselessSearchAgreesWithFoldingAtEveryOffset) {
    // Terms at every offset of texts of many lengths, across the blocks of 8 and 16 units.
    const std::u16string terms[] = {u"T", u"Ti", u"TimeOut", u"\u00C9T\u00C9",
                                    u"ABCDEFGHIJKLMNOPQ"};
    for (const auto& term : terms) {
        // Built from the term in its original case, while the text below holds the folded form, so
        // a hit shows that the term was folded too.
        const CaselessTerm caseless(term);
        const std::u16string lower = FoldCase(term);
        for (size_t length = 0; length < 40; ++length) {
            // Runs not at all while the text is shorter than the term. The longest term has 17
            // units, one more than the larger block, so it always crosses a block's edge.
            for (size_t at = 0; at + term.size() <= length; ++at) {
                // No term contains x, so the filler cannot form a second occurrence and the only
                // one is at the chosen place.
                std::u16string text(length, u'x');
                text.replace(at, term.size(), lower);
                for (const WStr& field : Storages(text)) EXPECT_TRUE(caseless.In(field));
                EXPECT_EQ(caseless.Find(text), text.find(lower));
                // A search from a later place never reports the one before it.
                EXPECT_EQ(caseless.Find(text, at + 1), text.find(lower, at + 1));
                // Spoils the last unit of the occurrence, which catches a search that is content
                // with the beginning of a term. No term contains y either.
                text[at + term.size() - 1] = u'y';
                for (const WStr& field : Storages(text))
                    EXPECT_EQ(caseless.In(field), text.find(lower) != std::u16string::npos);
            }
        }
    }
}

TEST(TermMatcher, InvalidPatternSaysWhyAndWhere) {
    const TermMatcher invalid(WStr(u"ab(c"), kRegex, MatchScope::Part);
    ASSERT_NE(invalid.Fault(), nullptr);
    // The parenthesis is missed only at the end of the pattern, so the offset equals its length of
    // 4.
    EXPECT_EQ(invalid.Fault()->offset, 4u);
    EXPECT_NE(invalid.Fault()->message.find(u"missing closing parenthesis"), std::u16string::npos);
    EXPECT_TRUE(invalid.Spans(u"ab(c").empty());
    // The same text is fine as plain words, where a parenthesis has no meaning.
    EXPECT_EQ(TermMatcher(WStr(u"ab(c"), kDefault, MatchScope::Part).Fault(), nullptr);
    EXPECT_EQ(TermMatcher(WStr(u"ab(c)"), kRegex, MatchScope::Part).Fault(), nullptr);
}

// Spans are half-open and count UTF-16 units. "aa" in AAAAA gives {0, 2} and {2, 4}, as a search
// goes on after the last match and the fifth A is left over. "x*" also matches empty text, but
// only the real run {1, 3} is listed. The emoji takes two units, so the letter after it is {2, 3}.
// "or|error" gives the whole of ERROR because that match starts further left than the "or" inside
// it.
TEST(TermMatcher, SpansWithAToggleOnAreEachLeftmostMatch) {
    const struct {
        std::u16string_view text;
        MatchMode mode;
        std::u16string_view message;
        std::vector<MatchSpan> spans;
    } cases[] = {
        {u"or|error", kIgnoreCase, u"An ERROR or", {{3, 8}, {9, 11}}},
        {u"aa", kIgnoreCase, u"AAAAA", {{0, 2}, {2, 4}}},
        {u"e\\w+", kRegex, u"the error: eof", {{4, 9}, {11, 14}}},
        {u"x*", kRegex, u"axxb", {{1, 3}}},
        {u"\u00E9", kRegexIgnoreCase, u"\u00C9t\u00E9", {{0, 1}, {2, 3}}},
        {u"\\w", kRegex, u"\U0001F600a", {{2, 3}}},
        // The default mode keeps its runs: overlapping and touching occurrences merge.
        {u"error|or", kDefault, u"an error occurred", {{3, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.text) + " in " + Utf8(c.message));
        EXPECT_EQ(TermMatcher(WStr(c.text), c.mode, MatchScope::Part).Spans(c.message), c.spans);
    }
}

TEST(TermMatcher, BoxesOfTheCriteriaCompileWithTheirToggles) {
    FilterCriteria criteria;
    criteria.SetWordFind(WStr(u"WIFI"));
    LogInfo record;
    record.m_strMessage = u"wifi up";
    EXPECT_FALSE(criteria.Prepared()->PassesFilter(record, 0));
    // Holding the old matcher keeps it alive, so a new one cannot get the same address and the
    // comparison of pointers below means something.
    const std::shared_ptr<const TermMatcher> before = criteria.Matcher(TermBox::WordFind);
    criteria.SetMode(TermBox::WordFind, kIgnoreCase);
    EXPECT_TRUE(criteria.Prepared()->PassesFilter(record, 0));
    EXPECT_NE(criteria.Matcher(TermBox::WordFind), before);
    // The same text and toggles again compile nothing.
    const std::shared_ptr<const TermMatcher> compiled = criteria.Matcher(TermBox::WordFind);
    criteria.SetWordFind(WStr(u"WIFI"));
    criteria.SetMode(TermBox::WordFind, kIgnoreCase);
    EXPECT_EQ(criteria.Matcher(TermBox::WordFind), compiled);
    // Remove with an invalid pattern removes nothing; Find with one admits nothing.
    criteria.SetWordFind(WStr());
    // From here on Word Remove holds a faulty pattern. It removes nothing, so it does not disturb
    // the checks that follow.
    criteria.SetMode(TermBox::WordRemove, kRegex);
    criteria.SetWordRemove(WStr(u"wifi["));
    EXPECT_TRUE(criteria.Prepared()->PassesFilter(record, 0));
    criteria.SetMode(TermBox::WordFind, kRegex);
    criteria.SetWordFind(WStr(u"wifi["));
    EXPECT_FALSE(criteria.Prepared()->PassesFilter(record, 0));
    // Tag Remove compares whole tags with a pattern too.
    record.m_strTag = u"dalvikvm-heap";
    // Clears the faulty Find pattern, which would admit no record and hide what Tag Remove does.
    criteria.SetWordFind(WStr());
    criteria.SetMode(TermBox::TagRemove, kRegex);
    // "\w+" stops at the hyphen of dalvikvm-heap and so does not cover the whole tag; ".+" in the
    // next step does.
    criteria.SetTagRemove(WStr(u"dalvik\\w+"));
    EXPECT_TRUE(criteria.Prepared()->PassesFilter(record, 0));
    criteria.SetTagRemove(WStr(u"dalvik.+"));
    EXPECT_FALSE(criteria.Prepared()->PassesFilter(record, 0));
}

// Nine lines in ten are "aaaa" and match at once. The others are 40 a's and "!", where "$" can
// never follow the run and the ways to split it double with each further a. Of 100000 lines, 90000
// must match and 10000 must be counted as costly.
TEST(TermMatcher, CostlyPatternEndsAPassOverManyLinesAndCountsThem) {
    constexpr int32_t kLines = 100000;
    LogStore store;
    for (int32_t i = 0; i < kLines; ++i) {
        LogInfo record;
        // Every tenth line makes the pattern backtrack without end.
        record.m_strMessage = i % 10 == 0 ? WStr(std::u16string(40, u'a') + u"!") : WStr(u"aaaa");
        store.AppendToAll(std::move(record));
    }
    FilterCriteria criteria;
    criteria.SetMode(TermBox::WordFind, kRegex);
    criteria.SetWordFind(WStr(u"(a+)+$"));
    // Taken after the mode and the text are set. The pass and the counts below both use this
    // snapshot, so they speak of the same matcher.
    const FilterSnapshot snapshot = criteria.Snapshot();
    // Runs on a thread of its own, so that the test can put a limit on the wait.
    auto pass = std::async(std::launch::async, [&] {
        int32_t matches = 0;
        PassMatcher(store.m_allLogs, snapshot, [] { return false; })
            .Run(
                kLines, [&](const ShownRun& run) { matches += int32_t(run.lines.size()); }, 1);
        return matches;
    });
    // A guard against hanging, far beyond what the pass takes.
    ASSERT_EQ(pass.wait_for(std::chrono::minutes(2)), std::future_status::ready);
    EXPECT_EQ(pass.get(), kLines - kLines / 10);
    EXPECT_EQ(snapshot.Matcher(TermBox::WordFind).CostlyCount(), kLines / 10);
    // Resets the count that the matcher kept during the pass, so a later pass with this snapshot
    // would count from zero.
    snapshot.ForgetCostly();
    EXPECT_EQ(snapshot.Matcher(TermBox::WordFind).CostlyCount(), 0);
}

}  // namespace
