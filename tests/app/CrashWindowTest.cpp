/*
 * Drives the crash window through the real dialog, over a generated log that holds two Java
 * crashes of one signature and one ANR. The fixture drops that log on the dialog before each test;
 * the tests then open the window by shortcut or menu and compare its tree, block pane and caption
 * with the list's selection. Line numbers tie it together: the generators fix where each crash
 * lies, the window shows numbers from 1, and the engine's indexes start at 0.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <string>

#include "DialogDriver.h"
#include "ShownDialog.h"
#include "TestSupport.h"
#include "app/CrashWindow.h"
#include "list/NimbrelList.h"
#include "log/LogParser.h"

namespace {

// Covers from up to but not including to, so Filler(1, 200) gives 199 lines. The number in the
// text makes each line distinct.
std::string Filler(int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i)
        text += "12-15 08:00:03.000 I/Filler(  100): filler " + std::to_string(i) + "\n";
    return text;
}

// Always four lines, which the line numbers in the tests rely on. The frame's source line is pid %
// 97, so 4500 gives Db.java:38 and 4700 gives Db.java:44: crashes that differ in pid, time and
// source line must still be grouped under one signature.
std::string JavaCrash(int pid, const std::string& time) {
    const std::string head = "12-15 " + time + " E/AndroidRuntime( " + std::to_string(pid) + "): ";
    return head + "FATAL EXCEPTION: main\n" + head +
           "Process: com.example.app, PID: " + std::to_string(pid) + "\n" + head +
           "java.lang.IllegalStateException: closed\n" + head +
           "\tat com.example.app.Db.query(Db.java:" + std::to_string(pid % 97) + ")\n";
}

// Lines 1-199 and 205-399 and 404-999 filler; a crash at 200, an ANR at 400, the crash again
// at 600.
std::string CrashLog() {
    // The pieces add up to 199 + 4 + 196 + 3 + 197 + 4 + 396 = 999 lines, the count SetUp asserts.
    // Changing the length of one shifts the crashes after it and breaks the line numbers expected
    // below.
    return Filler(1, 200) + JavaCrash(4500, "08:00:04.000") + Filler(204, 400) +
           "12-15 08:00:05.000 E/ActivityManager(  500): ANR in com.example.other\n"
           "12-15 08:00:05.000 E/ActivityManager(  500): PID: 4600\n"
           "12-15 08:00:05.000 E/ActivityManager(  500): Reason: executing service x\n" +
           Filler(403, 600) + JavaCrash(4700, "08:00:06.000") + Filler(604, 1000);
}

class CrashWindowTest : public testing::Test {
protected:
    void SetUp() override {
        Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(dir.Write("c.log", CrashLog())))});
        ASSERT_EQ(list.GetItemCount(), 999);
    }

    CrashWindow& OpenWithCtrlK() {
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_K, Qt::ControlModifier);
        CrashWindow* window = dlg.GetCrashWindow();
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
        return *window;
    }
    // A row is a position among the displayed lines, so with filters set it differs from the
    // line's place in the log. The engine maps it to an index from 0, or -1 stands for no
    // selection.
    int SelectedLine() const {
        const int row = list.GetNextItem(-1, LVNI_SELECTED);
        return row < 0 ? -1 : dlg.m_engine.DisplayedRows().LineIndexAt(row);
    }

    TempDir dir;
    ShownDialog shown;
    // These references are bound during construction, so shown has to come first, and m_list must
    // exist once the dialog is built.
    CNimbrelDlg& dlg = shown.dlg;
    NimbrelList& list = *dlg.m_list;
};

TEST_F(CrashWindowTest, ListsSignaturesJumpsToAHiddenCrashAndCopiesItsBlock) {
    // The filters show only the filler lines: no crash line is in the list.
    AndSettle(dlg, [&] { QTest::keyClicks(dlg.m_editWordFind, "filler"); });
    CrashWindow& window = OpenWithCtrlK();
    EXPECT_EQ(window.windowTitle(), "Crashes (3)");
    EXPECT_TRUE(window.isWindow());
    QTreeWidget& tree = window.Tree();
    // Three crashes make two groups: the caption counts crashes, the top level counts signatures.
    // The group's time is that of its latest crash, at 08:00:06.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    QTreeWidgetItem& twice = *tree.topLevelItem(0);
    EXPECT_EQ(twice.text(0), QStringLiteral("\u00d72"));
    EXPECT_EQ(twice.text(1), "Java");
    EXPECT_EQ(twice.text(2), "com.example.app");
    EXPECT_EQ(twice.text(3), "12-15 08:00:06.000");
    EXPECT_EQ(twice.text(4), "java.lang.IllegalStateException: closed");
    EXPECT_EQ(tree.topLevelItem(1)->text(1), "ANR");

    tree.expandItem(&twice);
    ASSERT_EQ(twice.childCount(), 2);
    QTreeWidgetItem& older = *twice.child(1);
    EXPECT_EQ(older.text(0), "line 200");
    EXPECT_EQ(older.text(2), "PID 4500");
    tree.setFocus();
    tree.setCurrentItem(&older);
    const QString block =
        "200\t12-15 08:00:04.000 E 4500 AndroidRuntime: FATAL EXCEPTION: main\n"
        "201\t12-15 08:00:04.000 E 4500 AndroidRuntime: Process: com.example.app, PID: 4500\n"
        "202\t12-15 08:00:04.000 E 4500 AndroidRuntime: java.lang.IllegalStateException: "
        "closed\n"
        "203\t12-15 08:00:04.000 E 4500 AndroidRuntime: \tat "
        "com.example.app.Db.query(Db.java:38)\n";
    EXPECT_EQ(window.Block().toPlainText(), block);

    // Enter on a hidden line leaves the list as it was and offers to clear the filters.
    const int before = SelectedLine();
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_TRUE(window.HiddenNote().isVisible());
    ASSERT_TRUE(window.ClearFiltersButton().isVisible());
    EXPECT_EQ(SelectedLine(), before);
    QTest::mouseClick(&window.ClearFiltersButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return SelectedLine() == 199; }));
    EXPECT_EQ(dlg.m_editWordFind->text(), "");
    EXPECT_EQ(list.GetItemCount(), 999);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.hasFocus(); }));
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    const int top = list.GetTopIndex();
    // The line jumped to lands in the middle of the page, give or take one row.
    EXPECT_LE(std::abs(row - (top + list.GetCountPerPage() / 2)), 1) << top;

    // The block copies as the pane shows it.
    QGuiApplication::clipboard()->setText("before");
    window.Block().setFocus();
    QTest::keyClick(&window.Block(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&window.Block(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), block);

    // A shown line is jumped to at once.
    tree.setCurrentItem(tree.topLevelItem(1));
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(SelectedLine(), 399);
    EXPECT_FALSE(window.HiddenNote().isVisible());
}

TEST_F(CrashWindowTest, GrowsAsLinesComeMarksNewCrashesAndEmptiesWithTheLog) {
    CrashWindow& window = OpenWithCtrlK();
    QTreeWidget& tree = window.Tree();
    ASSERT_EQ(window.windowTitle(), "Crashes (3)");
    EXPECT_FALSE(tree.topLevelItem(0)->font(0).bold()) << "a load's crashes are no news";
    // Lines as a capture's follower appends them; the block ends with the line after it.
    std::string lines = JavaCrash(4800, "08:00:07.000") + Filler(1003, 1004);
    // Each step moves start past the next newline. The text has to end with one: then the last
    // step lands on size() and the loop stops, while a missing newline would turn npos + 1 into 0
    // and start over.
    for (size_t start = 0; start < lines.size(); start = lines.find('\n', start) + 1) {
        const std::string line = lines.substr(start, lines.find('\n', start) - start);
        dlg.m_engine.AppendLog(ParseLogLine(WStr::FromUtf8(line)));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() == "Crashes (4)"; }));
    QTreeWidgetItem* group = tree.topLevelItem(0);
    EXPECT_EQ(group->text(0), QStringLiteral("\u00d73"));
    EXPECT_TRUE(group->font(0).bold());
    tree.setCurrentItem(group);
    EXPECT_FALSE(group->font(0).bold());
    EXPECT_TRUE(window.Block().toPlainText().startsWith("1000\t12-15 08:00:07.000"));

    // Another file's load empties it, as a capture's start and "Clear" do.
    Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(dir.Write("calm.log", Filler(1, 9))))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() == "Crashes (0)"; }));
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(window.Block().toPlainText(), "");
}

TEST_F(CrashWindowTest, OpensFromTheWindowMenu) {
    // A right click on the window's background, left of the "Device select" group.
    QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, QPoint(3, 3));
    QMenu* menu = nullptr;
    // The popup may open after the click returns, so it is polled for; the lambda leaves the menu
    // found in the outer variable.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr;
    }));
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "Crashes\tCtrl+K") entry = action;
    ASSERT_NE(entry, nullptr);
    // The click goes to the middle of the entry's own rectangle, so it does not depend on the
    // entry's place in the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.GetCrashWindow() != nullptr; }));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.GetCrashWindow()));
    EXPECT_EQ(dlg.GetCrashWindow()->windowTitle(), "Crashes (3)");
}

}  // namespace
