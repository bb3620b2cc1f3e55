// The filter controls, dropped files and the code-page choice, driven by real events.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <string>

#include "DialogDriver.h"
#include "ShownDialog.h"
#include "TestSupport.h"
#include "list/NimbrelList.h"
#include "platform/qt/PostMessage.h"
#include "platform/qt/QtText.h"

namespace {

// The rows the list shows, as line numbers.
std::vector<std::string> ShownLines(const CNimbrelDlg& dlg) {
    // Column 0 holds the one-based line number as text. A row for which OnGetDispInfo returns
    // false is left out, so the result can be shorter than the item count and a comparison with
    // PassingLines then fails.
    std::vector<std::string> lines;
    for (int row = 0; row < dlg.m_list->GetItemCount(); ++row) {
        WStr text;
        if (dlg.m_list->OnGetDispInfo(row, 0, text)) lines.push_back(text.ToUtf8());
    }
    return lines;
}

// The lines that pass the current criteria, by the filter's own test.
std::vector<std::string> PassingLines(CNimbrelDlg& dlg) {
    // The expected rows are worked out without the list: each stored line is put to a snapshot of
    // the present criteria. Process names are resolved in the snapshot before the first test, and
    // the lines are read inside ReadRows. Index i becomes i + 1 so that the strings compare equal
    // to those of ShownLines.
    FilterSnapshot criteria = dlg.m_engine.m_criteria.Snapshot();
    criteria.ResolveProcesses(dlg.m_engine.m_processNames);
    std::vector<std::string> lines;
    dlg.m_engine.ReadRows([&] {
        for (int32_t i = 0; i < dlg.m_engine.m_allLogs.GetSize(); ++i)
            if (!criteria.IsFilterActive() ||
                criteria.PassesFilter(dlg.m_engine.m_allLogs.At(i), i))
                lines.push_back(std::to_string(i + 1));
    });
    return lines;
}

// Levels and messages both repeat every 5 lines, so each level goes with one message, while the
// tags repeat every 4. In 300 lines that makes 60 of each level and message and 75 of each tag,
// the numbers behind the counts in the tests below. The seconds run from 10 to 59 and so keep two
// digits.
std::string SampleLog() {
    const char* levels = "VDIWE";
    const char* tags[] = {"WifiService", "ActivityManager", "dalvikvm", "WifiHAL"};
    const char* messages[] = {"Wifi connected", "start proc", "GC freed", "scan Wifi results",
                              "wifi lower case"};
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += "12-15 08:00:" + std::to_string(10 + i % 50) + ".000 " + levels[i % 5] + "/" +
                tags[i % 4] + "( 100): " + messages[i % 5] + " " + std::to_string(i) + "\n";
    }
    return text;
}

// Clicks near the left edge, where the indicator is. A QCheckBox ignores clicks beyond its
// indicator and text, so the centre of a wide box with a short label could miss.
void Click(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Every test starts from the 300 sample lines, loaded by a drop and settled, with no filter
// narrowing them.
class FilterControls : public testing::Test {
protected:
    void SetUp() override {
        path = dir.Write("sample.log", SampleLog());
        Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(path))});
        ASSERT_EQ(dlg.m_list->GetItemCount(), 300);
    }
    // The order of these members matters: dlg refers into shown, so shown has to be built first,
    // and the folder, declared before the window, is removed only after the window is gone.
    TempDir dir;
    std::string path;
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
};

// Two of the five messages contain "Wifi", which gives 2 * 60 = 120 rows. "wifi lower case" is not
// among them, so case counts here, and neither are lines that have the word only in their tag.
TEST_F(FilterControls, TypingIntoFindNarrowsLetterByLetter) {
    AndSettle(dlg, [&] { QTest::keyClicks(dlg.m_editWordFind, "Wifi"); });
    EXPECT_EQ(dlg.m_engine.m_criteria.GetWordFind(), u"Wifi");
    EXPECT_EQ(ShownLines(dlg), PassingLines(dlg));
    EXPECT_EQ(ShownLines(dlg).size(), 120u);
    // Deleting a letter widens the view again.
    AndSettle(dlg, [&] { QTest::keyClick(dlg.m_editWordFind, Qt::Key_Backspace); });
    EXPECT_EQ(ShownLines(dlg), PassingLines(dlg));
    EXPECT_EQ(ShownLines(dlg).size(), 120u + 0u);  // "Wif" matches the same messages
}

// The mask has one bit for each of the five levels, 31 when all are shown. Verbose is bit 0, so
// clearing it leaves 30 and hides 60 of the 300 lines.
TEST_F(FilterControls, LevelBoxesHideTheirLevels) {
    AndSettle(dlg, [&] { Click(dlg.m_chkVerbose); });
    EXPECT_EQ(dlg.m_engine.m_criteria.m_nLevelMask, 30);
    EXPECT_EQ(ShownLines(dlg).size(), 240u);
    EXPECT_EQ(ShownLines(dlg), PassingLines(dlg));
    AndSettle(dlg, [&] { Click(dlg.m_chkVerbose); });
    EXPECT_EQ(dlg.m_engine.m_criteria.m_nLevelMask, 31);
    EXPECT_EQ(ShownLines(dlg).size(), 300u);
}

// "Wifi" alone would show two of the four tags, 150 lines. Removing WifiHAL takes away 75 of them,
// so a line has to pass both edits.
TEST_F(FilterControls, TagEditsShowAndRemoveTags) {
    AndSettle(dlg, [&] {
        QTest::keyClicks(dlg.m_editTagShow, "Wifi");
        QTest::keyClicks(dlg.m_editTagRemove, "WifiHAL");
    });
    EXPECT_EQ(ShownLines(dlg).size(), 75u);  // WifiService only
    EXPECT_EQ(ShownLines(dlg), PassingLines(dlg));
}

TEST_F(FilterControls, ABarAloneFindsNothingAndRemovesNothing) {
    AndSettle(dlg, [&] { QTest::keyClicks(dlg.m_editWordFind, "|"); });
    EXPECT_TRUE(ShownLines(dlg).empty());
    // The find edit is emptied first. With its bar still there no line would be shown, and the
    // effect of the bar in the remove edit could not be told.
    AndSettle(dlg, [&] {
        QTest::keyClick(dlg.m_editWordFind, Qt::Key_Backspace);
        QTest::keyClicks(dlg.m_editWordRemove, "|");
    });
    EXPECT_EQ(ShownLines(dlg).size(), 300u);
}

// The first step ends with "GC" stored and its pass finished, so a pass pending right after
// setText could only come from setting the same text again.
TEST_F(FilterControls, SameTextRequestsNoPass) {
    AndSettle(dlg, [&] { QTest::keyClicks(dlg.m_editWordFind, "GC"); });
    dlg.m_editWordFind->setText("GC");  // a change notification with the stored text
    EXPECT_FALSE(dlg.m_engine.IsPassPending());
}

TEST_F(FilterControls, BookmarkOnlyShowsOnlyBookmarks) {
    AndSettle(dlg, [&] { Click(dlg.m_chkBookmarkOnly); });
    EXPECT_TRUE(ShownLines(dlg).empty());
    dlg.m_engine.SetBookmarkFlag(LineIndex(4), true, RowIndex(4));
    AndSettle(dlg, [&] {
        Click(dlg.m_chkBookmarkOnly);
        Click(dlg.m_chkBookmarkOnly);
    });
    EXPECT_EQ(ShownLines(dlg), (std::vector<std::string>{"5"}));
}

// The files differ in length, one line against two, so the row count alone tells which was loaded.
TEST(DroppedFiles, OnlyTheFirstOfSeveralIsLoaded) {
    TempDir dir;
    const std::string first = dir.Write("first.log", "E/A( 1): first\n");
    const std::string second = dir.Write("second.log", "E/B( 2): second\nI/B( 2): more\n");
    ShownDialog shown;
    Drop(shown.dlg, {QUrl::fromLocalFile(QString::fromStdString(first)),
                     QUrl::fromLocalFile(QString::fromStdString(second))});
    EXPECT_EQ(shown.dlg.m_list->GetItemCount(), 1);
    EXPECT_EQ(shown.dlg.m_engine.GetFilePath().ToUtf8(), first);
    // A dropped folder empties the list and ends at "Complete".
    Drop(shown.dlg, {QUrl::fromLocalFile(QString::fromStdString(dir.Path("")))}, false);
    EXPECT_EQ(shown.dlg.m_list->GetItemCount(), 0);
    EXPECT_EQ(shown.dlg.m_staticStatus->text(), "Complete");
}

// Chooses the combo entry that starts with `prefix`, with the keyboard, as a user would.
void ChooseCodePage(CNimbrelDlg& dlg, const QString& prefix, bool opens = true) {
    QComboBox* combo = dlg.m_comboCodePage;
    combo->setFocus();
    const int target = combo->findText(prefix, Qt::MatchStartsWith);
    // An entry that is not found has to stop here: with a target of -1 the loop below would press
    // Up at the first entry for ever.
    ASSERT_GE(target, 0) << prefix.toStdString();
    AndSettle(
        dlg,
        [&] {
            while (combo->currentIndex() != target)
                QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        },
        opens);
}

QString Message(const CNimbrelDlg& dlg, int row) {
    WStr text;
    dlg.m_list->OnGetDispInfo(row, 7, text);
    return ToQString(text);
}

TEST(CodePages, EachEncodingShowsItsText) {
    TempDir dir;
    const std::u16string korean = u"연결 시간 초과";
    // The UTF-16 file starts with a byte order mark and the UTF-8 file has none, so the latter is
    // read by the code page chosen in the combo.
    const std::string utf16 =
        dir.Write("utf16.log", LittleEndian(u"\uFEFFW/Net( 1): " + korean + u"\r\n"));
    const std::string utf8 = dir.Write("utf8.log", "W/Net( 1): " + WStr(korean).ToUtf8() + "\n");
    // The same words in code page 949.
    const std::string cp949 =
        dir.Write("cp949.log", "W/Net( 1): \xBF\xAC\xB0\xE1 \xBD\xC3\xB0\xA3 \xC3\xCA\xB0\xFA\n");
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    EXPECT_TRUE(dlg.m_comboCodePage->currentText().startsWith("UTF-8 - 65001"));
    Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(utf16))});
    EXPECT_EQ(Message(dlg, 0), QString::fromStdU16String(korean));
    Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(utf8))});
    EXPECT_EQ(Message(dlg, 0), QString::fromStdU16String(korean));
    Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(cp949))});
    EXPECT_NE(Message(dlg, 0), QString::fromStdU16String(korean));
    // The code page 949 bytes are not valid UTF-8, so decoding them as such leaves replacement
    // characters. Choosing 949 then reads the same file again, without another drop.
    EXPECT_TRUE(Message(dlg, 0).contains(QChar(0xFFFD)));
    ChooseCodePage(dlg, "Korean - 949");
    EXPECT_EQ(dlg.m_engine.m_nCodePage, 949);
    EXPECT_EQ(Message(dlg, 0), QString::fromStdU16String(korean));
    // The UTF-16 file reads the same whatever the combo says.
    Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(utf16))});
    EXPECT_EQ(Message(dlg, 0), QString::fromStdU16String(korean));
}

TEST(CodePages, ChoiceBeforeAnyLoadReadsTheCommandLineText) {
    TempDir dir;
    const std::string path = dir.Write("arg.log", "I/A( 1): from the argument\n");
    {
        // No file is there to load, so no pass follows the choice and ChooseCodePage is told to
        // wait only for "Complete".
        ShownDialog shown;  // started without arguments: the help lines go, nothing comes
        ASSERT_EQ(shown.dlg.m_list->GetItemCount(), 23);
        ChooseCodePage(shown.dlg, "Korean", false);
        EXPECT_EQ(shown.dlg.m_list->GetItemCount(), 0);
    }
    // This window gets its path before Create, and the choice of a code page is what loads the
    // file. It is built without ShownDialog, so the test shows it, waits for it and closes it
    // itself.
    CNimbrelDlg dlg;
    dlg.SetFilePath(WStr::FromUtf8(path));
    dlg.Create();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ChooseCodePage(dlg, "Korean");
    EXPECT_EQ(dlg.m_list->GetItemCount(), 1);
    EXPECT_EQ(Message(dlg, 0), "from the argument");
    dlg.close();
}

TEST(CodePages, TheLocalesCodePageGetsAnEntryOfItsOwn) {
    // The locale is set before the window is built, because the combo is read as soon as the
    // window is shown. ISO-8859-1 is code page 28591. Without regard to case "Unknown" comes
    // before "UTF-8", as n comes before t; by character code the capital T would come first.
    ASSERT_TRUE(CompileLocale("en_US.ISO-8859-1"));
    ThreadCType latin1("en_US.ISO-8859-1");
    ASSERT_TRUE(latin1.ok());
    ShownDialog shown;
    QStringList entries;
    for (int i = 0; i < shown.dlg.m_comboCodePage->count(); ++i)
        entries << shown.dlg.m_comboCodePage->itemText(i);
    // Sorted as the list sorts them, without regard to case.
    EXPECT_EQ(entries,
              (QStringList{"Korean - 949", "Unknown - 28591 (this locale)", "UTF-8 - 65001"}));
    EXPECT_EQ(shown.dlg.m_comboCodePage->currentText(), "UTF-8 - 65001");
}

}  // namespace
