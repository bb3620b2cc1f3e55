/*
 * Checks the text form of filter settings in both directions: formatting and parsing back, reading
 * hand-written files, and reporting bad lines. The last test leaves the text aside and carries
 * settings from one FilterCriteria to another.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/FilterFile.h"

namespace {

TEST(FilterFile, EverySettingRoundTrips) {
    FilterSettings settings;
    settings.levelMask = kLevelWarn.bit | kLevelError.bit;
    settings.bBookmarkOnly = true;
    settings.Term(TermBox::WordFind) = {u"timeout|연결 끊김", {true, false}};
    settings.Term(TermBox::TagRemove) = {u"chatty", {false, true}};
    // The value holds both " = " and " # ", so the parser must split at the first equals sign only
    // and treat a hash as a comment only where it starts the line.
    settings.Term(TermBox::Process) = {u"com.example = x # not a comment", {true, true}};
    const std::string text = FormatFilterFile(settings);
    // No line may end in a blank, not even that of a term left empty.
    EXPECT_EQ(text.find(" \n"), std::string::npos) << text;
    const ParsedFilter parsed = ParseFilterFile(text);
    // Must stop the test here, since the lines below dereference the settings.
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_TRUE(parsed.unknownKeys.empty());
    EXPECT_EQ(parsed.settings->levelMask, settings.levelMask);
    EXPECT_TRUE(parsed.settings->bBookmarkOnly);
    // Goes through all boxes, so those left unset must come back unset as well.
    for (const TermBox box : kTermBoxes) {
        EXPECT_EQ(parsed.settings->Term(box).text, settings.Term(box).text) << int(box);
        EXPECT_EQ(parsed.settings->Term(box).mode, settings.Term(box).mode) << int(box);
    }
}

// Covers a byte order mark, CR LF, missing or extra blanks and a last line without its end. Levels
// not mentioned stay on, and unknown keys are collected in file order instead of failing the
// parse.
TEST(FilterFile, AHandWrittenFileTakesCommentsSpacesAndUnknownKeys) {
    const ParsedFilter parsed = ParseFilterFile(
        "\xEF\xBB\xBF# errors of the radio\r\n"
        "\n"
        "   verbose=off\r\n"
        "tag-show =  RIL|Radio  \n"
        "  # indented comment\n"
        "search = later\n"
        "colour = red");
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->levelMask, kAllLevels & ~kLevelVerbose.bit);
    EXPECT_EQ(parsed.settings->Term(TermBox::TagShow).text, u"RIL|Radio");
    EXPECT_EQ(parsed.unknownKeys, (std::vector<std::string>{"search", "colour"}));
}

TEST(FilterFile, ABadLineIsNamedAndGivesNoSettings) {
    const struct {
        const char* text;
        int line;
        const char* error;
    } cases[] = {
        {"debug = on\nerror = yes\n", 2, "error is on or off"},
        {"# c\n\nfind = x\nfind.regex = 1\n", 4, "find.regex is on or off"},
        {"bookmark-only = ON", 1, "bookmark-only is on or off"},
        {"info = on\njust words\n", 2, "not a key = value line"},
    };
    for (const auto& c : cases) {
        const ParsedFilter parsed = ParseFilterFile(c.text);
        EXPECT_FALSE(parsed.settings) << c.text;
        EXPECT_EQ(parsed.errorLine, c.line) << c.text;
        EXPECT_EQ(parsed.error, c.error) << c.text;
    }
}

TEST(FilterFile, CriteriaGiveAndTakeTheirSettings) {
    FilterCriteria criteria;
    criteria.m_nLevelMask = kLevelDebug.bit;
    criteria.SetMode(TermBox::TagShow, {true, false});
    criteria.SetText(TermBox::TagShow, u"wifi");
    FilterCriteria other;
    ApplySettings(SettingsOf(criteria), other);
    EXPECT_EQ(other.m_nLevelMask, kLevelDebug.bit);
    EXPECT_EQ(other.GetTagShow().ToU16(), u"wifi");
    EXPECT_TRUE(other.GetMode(TermBox::TagShow).bIgnoreCase);
    // Matching "WiFi" against "wifi" shows that the matcher itself, not just the stored mode, took
    // over the ignored case.
    EXPECT_TRUE(other.Matcher(TermBox::TagShow)->Matches(WStr(u"WiFi")));
}

}  // namespace
