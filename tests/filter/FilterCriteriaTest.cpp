/*
 * Checks how filter criteria decide whether a log record is shown, and the text search beneath
 * them. A table of records and criteria runs through one loop, and further tests cover bookmarks,
 * the active state and the reuse of prepared criteria. The search tests compare the project's own
 * matching with the standard library's, for text stored in one byte per unit and in UTF-16.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/FilterCriteria.h"
#include "filter/TextSearch.h"

namespace {

// The defaults let every level through and leave every text empty, so a case names just what it is
// about. Designated initializers must follow the declaration order, so moving a field here can
// stop the table below from compiling.
struct Criteria {
    int32_t mask = kAllLevels;
    const char16_t* tagShow = u"";
    const char16_t* tagRemove = u"";
    const char16_t* wordFind = u"";
    const char16_t* wordRemove = u"";
    bool bookmarkOnly = false;
};

struct Case {
    const char* name;
    const char16_t* tag;
    const char16_t* message;
    const char16_t* level;
    Criteria criteria;
    bool passes;
};

// The mask holds one bit per level: WARN passes 8 and E passes 16. F has no bit in 30, which is 2
// + 4 + 8 + 16, so it is dropped there, while kAllLevels admits even an empty level.
const Case kCases[] = {
    {"tag show is a substring test",
     u"ActivityManager",
     u"Start proc",
     u"I",
     {.tagShow = u"Activity"},
     true},
    {"tag remove compares whole tags",
     u"dalvikvm-heap",
     u"Grow heap",
     u"D",
     {.tagRemove = u"dalvikvm"},
     true},
    {"tag remove removes the exact tag",
     u"dalvikvm",
     u"GC_CONCURRENT freed",
     u"D",
     {.tagRemove = u"dalvikvm"},
     false},
    {"find searches messages, case-sensitive",
     u"WifiService",
     u"wifi up",
     u"I",
     {.wordFind = u"Wifi"},
     false},
    {"find terms are alternatives",
     u"A",
     u"timeout error",
     u"I",
     {.wordFind = u"fail|timeout"},
     true},
    {"remove overrides find",
     u"A",
     u"timeout error",
     u"I",
     {.wordFind = u"fail|timeout", .wordRemove = u"error"},
     false},
    {"spaces belong to terms", u"A", u"no space here", u"I", {.wordFind = u" here"}, true},
    {"a find text without terms admits nothing",
     u"A",
     u"anything",
     u"I",
     {.wordFind = u"|"},
     false},
    {"a remove text without terms removes nothing",
     u"A",
     u"anything",
     u"I",
     {.wordRemove = u"||"},
     true},
    {"unknown level fails a partial mask", u"A", u"x", u"F", {.mask = 30}, false},
    {"E passes the error bit", u"A", u"x", u"E", {.mask = 16}, true},
    {"e is not E", u"A", u"x", u"e", {.mask = 16}, false},
    {"full names pass their bit", u"A", u"x", u"WARN", {.mask = 8}, true},
    {"all levels pass anything", u"A", u"x", u"", {.mask = kAllLevels}, true},
    {"no level passes mask 0", u"A", u"x", u"I", {.mask = 0}, false},
    {"tag show terms are alternatives", u"xbx", u"m", u"I", {.tagShow = u"a|b"}, true},
    {"tag remove terms are whole tags", u"ab", u"m", u"I", {.tagRemove = u"a|b"}, true},
    {"trailing space must be there", u"A", u"here", u"I", {.wordFind = u"here "}, false},
    {"tabs are matched as stored", u"A", u"a\tb", u"I", {.wordFind = u"a    b"}, false},
    {"bookmark only ignores the rest",
     u"A",
     u"x",
     u"F",
     {.mask = 0, .wordFind = u"zzz", .bookmarkOnly = true},
     true},
};

void Apply(FilterCriteria& c, const Criteria& k) {
    c.m_nLevelMask = k.mask;
    c.SetTagShow(WStr(k.tagShow));
    c.SetTagRemove(WStr(k.tagRemove));
    c.SetWordFind(WStr(k.wordFind));
    c.SetWordRemove(WStr(k.wordRemove));
    c.SetBookmarkOnly(k.bookmarkOnly);
}

TEST(Filter, EachCriterionKeepsOrDropsRecords) {
    for (const Case& c : kCases) {
        FilterCriteria criteria;
        Apply(criteria, c.criteria);
        LogInfo record;
        record.m_strTag = WStr(c.tag);
        record.m_strMessage = WStr(c.message);
        record.m_strLevel = WStr(c.level);
        // The record is bookmarked exactly when the case asks for bookmarks only, so that case can
        // pass in spite of mask 0 and a find text that does not occur. The test after this one
        // covers the record without a bookmark.
        record.m_bBookmark = c.criteria.bookmarkOnly;
        EXPECT_EQ(criteria.Snapshot().PassesFilter(record, 0), c.passes) << c.name;
        // Tests one direction: a case that narrows the mask or sets a text must count as active.
        // That includes texts such as `||`, which hold no terms and remove nothing.
        EXPECT_TRUE(criteria.IsFilterActive() ||
                    (c.criteria.mask == kAllLevels && !*c.criteria.wordFind &&
                     !*c.criteria.tagShow && !*c.criteria.tagRemove && !*c.criteria.wordRemove))
            << c.name;
    }
}

TEST(Filter, BookmarkOnlyAdmitsExactlyBookmarks) {
    FilterCriteria criteria;
    criteria.SetBookmarkOnly(true);
    LogInfo record;
    EXPECT_FALSE(criteria.Snapshot().PassesFilter(record, 0));
    record.m_bBookmark = true;
    EXPECT_TRUE(criteria.Snapshot().PassesFilter(record, 0));
}

TEST(Filter, ActiveWhenAnyCriterionIsSet) {
    FilterCriteria criteria;
    EXPECT_FALSE(criteria.IsFilterActive());
    // The text `|` splits into no terms, yet the filter counts as active: what matters is that the
    // text is not empty.
    criteria.SetWordRemove(WStr(u"|"));
    EXPECT_TRUE(criteria.IsFilterActive());
    // Each criterion is put back to its default before the next is set, so the next check can
    // succeed only through the new one.
    criteria.SetWordRemove(WStr());
    criteria.m_nLevelMask = 30;
    EXPECT_TRUE(criteria.IsFilterActive());
    criteria.m_nLevelMask = kAllLevels;
    criteria.SetBookmarkOnly(true);
    EXPECT_TRUE(criteria.IsFilterActive());
}

TEST(Filter, PreparedCriteriaFollowEveryChangeAndAreKeptOtherwise) {
    FilterCriteria criteria;
    LogInfo record;
    record.m_strTag = WStr(u"Wifi");
    record.m_strMessage = WStr(u"scan done");
    record.m_strLevel = WStr(u"W");
    const auto initial = criteria.Prepared();
    EXPECT_EQ(criteria.Prepared(), initial) << "nothing changed, nothing rebuilt";
    // The record's message holds `scan`, the second alternative. Narrowing the text to `timeout`
    // below makes newly prepared criteria refuse the same record.
    criteria.SetWordFind(WStr(u"timeout|scan"));
    const auto found = criteria.Prepared();
    EXPECT_TRUE(found->PassesFilter(record, 0));
    criteria.SetWordFind(WStr(u"timeout"));
    EXPECT_FALSE(criteria.Prepared()->PassesFilter(record, 0));
    EXPECT_TRUE(found->PassesFilter(record, 0)) << "a snapshot handed out stays as it was";
    criteria.SetWordFind(WStr());
    // The mask is assigned directly, not through a setter, and the next Prepared must still take
    // it into account. The record's level W does not have bit 16, so it is refused.
    criteria.m_nLevelMask = 16;
    EXPECT_FALSE(criteria.Prepared()->PassesFilter(record, 0));
    criteria.m_nLevelMask = kAllLevels;
    EXPECT_TRUE(criteria.Prepared()->PassesFilter(record, 0));
    EXPECT_FALSE(criteria.IsFilterActive());
    criteria.SetBookmarkOnly(true);
    // The record was never bookmarked, so it fails now although every other criterion is back at
    // its default.
    EXPECT_FALSE(criteria.Prepared()->PassesFilter(record, 0));
    EXPECT_EQ(criteria.GetWordFind(), WStr());
}

TEST(Filter, SplitTerms) {
    using V = std::vector<std::u16string_view>;
    // Empty pieces are dropped wherever they stand, but spaces are kept as part of a term, so ` a
    // | b` gives ` a ` and ` b`.
    EXPECT_EQ(SplitTerms(u"a|b"), (V{u"a", u"b"}));
    EXPECT_EQ(SplitTerms(u"||a|||b||"), (V{u"a", u"b"}));
    EXPECT_EQ(SplitTerms(u"|||"), V{});
    EXPECT_EQ(SplitTerms(u" a | b"), (V{u" a ", u" b"}));
}

TEST(TextSearch, AgreesWithTheNaiveSearchAtEveryOffset) {
    // Terms placed at every offset of texts of many lengths, across the blocks of 8 and 16
    // units and the pairs of them.
    const std::u16string terms[] = {u"t", u"ti", u"timeout", u"abcdefghijklmnopq"};
    for (const auto& term : terms) {
        // Lengths up to 71 reach past four blocks of 16 units and leave tails of different sizes.
        // The inner loop does not run while the text is shorter than the term, and its last round
        // puts the term at the very end.
        for (size_t length = 0; length < 72; ++length) {
            for (size_t at = 0; at + term.size() <= length; ++at) {
                std::u16string text(length, u'x');
                text.replace(at, term.size(), term);
                EXPECT_TRUE(ContainsText(text, term));
                EXPECT_TRUE(ContainsText(WStr(text), SearchTerm(term)));
                // Spoils the last unit of the placed term, leaving a near miss that agrees up to
                // its final unit. For a term of one unit this removes it entirely. The standard
                // library's find gives the expected answer.
                text[at + term.size() - 1] = u'y';
                const bool found = text.find(term) != std::u16string::npos;
                EXPECT_EQ(ContainsText(text, term), found);
                // The same units in one byte each, and in UTF-16 cut from a wider text.
                EXPECT_EQ(ContainsText(WStr(text), SearchTerm(term)), found);
                // The Hangul unit does not fit in one byte, so the whole string is stored as
                // UTF-16. Mid(1) cuts that unit off and leaves text that would fit in bytes but is
                // still wide; the assertion makes sure the next check really runs on wide storage.
                const WStr wide = WStr(u"\uD55C" + text).Mid(1);
                ASSERT_FALSE(wide.IsNarrow());
                EXPECT_EQ(ContainsText(wide, SearchTerm(term)), found);
            }
        }
    }
    // The text ends one unit before the term does, so agreeing up to the end of the text is not a
    // match.
    EXPECT_FALSE(ContainsText(u"timeou", u"timeout"));
    EXPECT_TRUE(ContainsText(u"한글 timeout", u"글 t"));
    // A term with a unit of 256 or more is never in a one-byte text, even one whose bytes
    // hold its low bytes; Latin-1 terms are found by their bytes.
    EXPECT_FALSE(ContainsText(WStr(u"\u00D5\u00C0 \u00E9t\u00E9"), SearchTerm(u"\uD55C")));
    EXPECT_TRUE(ContainsText(WStr(u"caf\u00E9 ok"), SearchTerm(u"\u00E9 o")));
    EXPECT_TRUE(EqualsText(WStr(u"Tag"), SearchTerm(u"Tag")));
    EXPECT_FALSE(EqualsText(WStr(u"Tag"), SearchTerm(u"Ta")));
    // U+01E9 and U+00E9 share the low byte E9, so a comparison that cut the term's units down to
    // bytes would wrongly find these equal.
    EXPECT_FALSE(EqualsText(WStr(u"T\u00E9"), SearchTerm(u"T\u01E9")));
}

}  // namespace
