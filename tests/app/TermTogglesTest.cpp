// The ignore-case and regular-expression toggles of the term boxes, and the feedback of a
// box whose pattern does not compile or gives up on lines, driven by real keys and clicks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <string>

#include "DialogDriver.h"
#include "ShownDialog.h"
#include "TestSupport.h"
#include "list/NimbrelList.h"

namespace {

// Tags repeat every 4 lines and messages every 5, so over 100 lines each tag has 25, each message
// 20 and each pair of them 5. The row counts in the tests follow from this.
std::string SampleLog() {
    const char* tags[] = {"WifiService", "ActivityManager", "dalvikvm", "WifiHAL"};
    const char* messages[] = {"Wifi connected", "start proc", "GC freed", "scan WIFI results",
                              "wifi lower case"};
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += std::string("I/") + tags[i % 4] + "( 100): " + messages[i % 5] + "\n";
    return text;
}

// Alt and `key` in `edit`, which takes the focus first, as a user's click into it gives it.
void AltKey(QLineEdit* edit, Qt::Key key) {
    edit->setFocus();
    QTest::keyClick(edit, key, Qt::AltModifier);
}

class TermToggles : public testing::Test {
protected:
    void SetUp() override {
        Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(dir.Write("t.log", SampleLog())))});
        ASSERT_EQ(dlg.m_list->GetItemCount(), 100);
    }
    int Rows() const { return dlg.m_list->GetItemCount(); }
    // The null at the end is reached only by a value outside the five boxes.
    QLineEdit* Edit(TermBox box) const {
        switch (box) {
            case TermBox::WordFind:
                return dlg.m_editWordFind;
            case TermBox::WordRemove:
                return dlg.m_editWordRemove;
            case TermBox::TagShow:
                return dlg.m_editTagShow;
            case TermBox::TagRemove:
                return dlg.m_editTagRemove;
            case TermBox::Process:
                return dlg.m_editProcess;
        }
        return nullptr;
    }
    // Order matters here: the reference needs the window built first, and the directory, declared
    // before the window, is removed only after the window has closed.
    TempDir dir;
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
};

TEST_F(TermToggles, EveryBoxHasBothTogglesOffInsideIt) {
    for (const TermBox box : kTermBoxes) {
        QLineEdit* edit = Edit(box);
        // Kept to show that switching a toggle on and off doesn't move or resize the box.
        const QRect before = edit->geometry();
        QAction* ignoreCase = dlg.m_termBoxes->IgnoreCaseToggle(box);
        QAction* regex = dlg.m_termBoxes->RegexToggle(box);
        EXPECT_EQ(ignoreCase->toolTip(), "Ignore case (Alt+C)");
        EXPECT_EQ(regex->toolTip(), "Regular expression (Alt+R)");
        EXPECT_TRUE(ignoreCase->isCheckable() && regex->isCheckable());
        EXPECT_FALSE(ignoreCase->isChecked() || regex->isChecked());
        EXPECT_TRUE(edit->actions().contains(ignoreCase) && edit->actions().contains(regex));
        // A default MatchMode has both toggles off.
        EXPECT_EQ(dlg.m_engine.m_criteria.GetMode(box), MatchMode());
        AndSettle(dlg, [&] { regex->toggle(); });
        // The icon shows the state: the edit paints it in one state only.
        EXPECT_NE(regex->icon().pixmap(16).toImage(), ignoreCase->icon().pixmap(16).toImage());
        AndSettle(dlg, [&] { regex->toggle(); });
        EXPECT_EQ(edit->geometry(), before);
    }
}

TEST_F(TermToggles, AltKeysToggleTheFocusedBoxAndRefilterAtOnce) {
    // Case counts at first, so only "wifi lower case" is found: 20 lines. Ignoring case adds "Wifi
    // connected" and "scan WIFI results", 60 in all. Tags such as WifiService don't count for this
    // box.
    AndSettle(dlg, [&] { QTest::keyClicks(dlg.m_editWordFind, "wifi"); });
    EXPECT_EQ(Rows(), 20);
    AndSettle(dlg, [&] { AltKey(dlg.m_editWordFind, Qt::Key_C); });
    EXPECT_TRUE(dlg.m_termBoxes->IgnoreCaseToggle(TermBox::WordFind)->isChecked());
    EXPECT_FALSE(dlg.m_termBoxes->IgnoreCaseToggle(TermBox::WordRemove)->isChecked());
    EXPECT_EQ(Rows(), 60);
    // A pattern in Tag Remove removes whole tags that it matches.
    AndSettle(dlg, [&] {
        // Puts the Find box back to matching everything, so the counts below come from Tag Remove
        // alone.
        AltKey(dlg.m_editWordFind, Qt::Key_C);
        dlg.m_editWordFind->clear();
        QTest::keyClicks(dlg.m_editTagRemove, "Wifi.*");
    });
    // Read as plain text, "Wifi.*" is the name of no tag, so nothing is removed.
    EXPECT_EQ(Rows(), 100);
    AndSettle(dlg, [&] { AltKey(dlg.m_editTagRemove, Qt::Key_R); });
    EXPECT_EQ(dlg.m_engine.m_criteria.GetMode(TermBox::TagRemove), (MatchMode{false, true}));
    // As a pattern it covers WifiService and WifiHAL, 25 lines each, which leaves 50.
    EXPECT_EQ(Rows(), 50);
    // A click on the icon toggles as well.
    QToolButton* button = nullptr;
    // The line edit holds a tool button for each of its actions; the right one is known by its
    // default action.
    for (QToolButton* candidate : dlg.m_editTagRemove->findChildren<QToolButton*>())
        if (candidate->defaultAction() == dlg.m_termBoxes->RegexToggle(TermBox::TagRemove))
            button = candidate;
    ASSERT_NE(button, nullptr);
    AndSettle(dlg, [&] { QTest::mouseClick(button, Qt::LeftButton); });
    // The click switches the pattern off again, so the text is plain once more and every line
    // returns.
    EXPECT_EQ(Rows(), 100);
}

TEST_F(TermToggles, InvalidPatternTintsItsBoxAndSaysWhy) {
    // Read before any pattern is typed, to compare with the tint and later with the colour
    // restored.
    const QColor base = dlg.m_editWordFind->palette().color(QPalette::Base);
    AndSettle(dlg, [&] {
        AltKey(dlg.m_editWordFind, Qt::Key_R);
        QTest::keyClicks(dlg.m_editWordFind, "Wifi(");
    });
    // A broken pattern in Find matches no line, so the list is empty. The offset in the tooltip is
    // 5, the end of "Wifi(", where the group is still open.
    EXPECT_EQ(Rows(), 0);
    EXPECT_NE(dlg.m_editWordFind->palette().color(QPalette::Base), base);
    // After the Find box's own line, which names its focus key.
    EXPECT_EQ(dlg.m_editWordFind->toolTip().toStdString(),
              "Find (Ctrl+Shift+F)\nInvalid pattern at offset 5: missing closing parenthesis");
    // The error is told by the tint and the tooltip alone; no message box interrupts the typing.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The same in Remove removes nothing.
    AndSettle(dlg, [&] {
        // Emptying Find clears its own error too, so the rows counted next depend only on the
        // Remove box.
        dlg.m_editWordFind->clear();
        AltKey(dlg.m_editWordRemove, Qt::Key_R);
        QTest::keyClicks(dlg.m_editWordRemove, "[");
    });
    EXPECT_EQ(Rows(), 100);
    EXPECT_EQ(dlg.m_editWordFind->palette().color(QPalette::Base), base);
    EXPECT_EQ(dlg.m_editWordFind->toolTip(), "Find (Ctrl+Shift+F)");
    // "[" is one character long, so the fault is found at its end, offset 1. The wording after
    // that is left unchecked.
    EXPECT_TRUE(dlg.m_editWordRemove->toolTip().startsWith("Invalid pattern at offset 1: "));
}

TEST(TermTogglesCost, PatternThatGaveUpOnLinesSaysHowMany) {
    TempDir dir;
    std::string log;
    // Every third line has 40 letters, 10 of the 30, and the rest have 4. The "!" keeps the
    // pattern's end from ever matching, so a backtracking matcher tries each way to split the run:
    // 8 ways for 4 letters, 2 to the power of 39 for 40.
    for (int i = 0; i < 30; ++i) log += "I/T( 1): " + std::string(i % 3 ? 4 : 40, 'a') + "!\n";
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(dir.Write("a.log", log)))});
    AndSettle(dlg, [&] {
        AltKey(dlg.m_editWordFind, Qt::Key_R);
        QTest::keyClicks(dlg.m_editWordFind, "(a+)+$");
    });
    // The 20 short lines are tried to the end and fail; the 10 long ones are given up. Neither
    // kind is shown, but only the second is counted in the tooltip.
    EXPECT_EQ(dlg.m_list->GetItemCount(), 0);
    EXPECT_EQ(dlg.m_editWordFind->toolTip().toStdString(),
              "Find (Ctrl+Shift+F)\nThe pattern was too costly for 10 lines; they count as not "
              "matching");
}

}  // namespace
