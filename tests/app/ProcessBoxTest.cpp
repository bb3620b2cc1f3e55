// The Process box: typing in it narrows the list to the processes named, and it completes
// the term being typed from the names the log and the device gave.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "ShownDialog.h"
#include "TestSupport.h"
#include "list/NimbrelList.h"

namespace {

using Strings = std::vector<std::string>;

// Two apps that ActivityManager starts, and another process that nothing names.
constexpr const char* kLog =
    "12-15 08:00:00.000 I/ActivityManager(  500): Start proc 2155:com.example.app/u0a55 for "
    "activity com.example.app/.Main\n"
    "12-15 08:00:01.000 D/App( 2155): app one\n"
    "12-15 08:00:02.000 D/Other(  300): other one\n"
    "12-15 08:00:03.000 D/App( 2155): app two\n"
    "12-15 08:00:04.000 I/ActivityManager(  500): Start proc 4100:com.example.sync/u0a56 for "
    "service com.example.sync/.Sync\n"
    "12-15 08:00:05.000 D/Sync( 4100): sync one\n";

Strings ShownLines(const CNimbrelDlg& dlg) {
    Strings lines;
    for (int row = 0; row < dlg.m_list->GetItemCount(); ++row) {
        WStr text;
        if (dlg.m_list->OnGetDispInfo(row, 0, text)) lines.push_back(text.ToUtf8());
    }
    return lines;
}

class ProcessBox : public testing::Test {
protected:
    void SetUp() override {
        const std::string path = dir.Write("apps.log", kLog);
        Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(path))});
        ASSERT_EQ(dlg.m_list->GetItemCount(), 6);
        edit.setFocus();
    }
    // The box's text each completion offered for what it holds now would give.
    Strings Offered() {
        Strings names;
        QCompleter& completer = *edit.completer();
        for (bool more = completer.setCurrentRow(0); more;
             more = completer.setCurrentRow(completer.currentRow() + 1))
            names.push_back(completer.currentCompletion().toStdString());
        return names;
    }

    TempDir dir;
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    QLineEdit& edit = *dlg.m_editProcess;
};

TEST_F(ProcessBox, TypingNarrowsToTheNamedProcessesLetterByLetter) {
    AndSettle(dlg, [&] { QTest::keyClicks(&edit, "example.app"); });
    EXPECT_EQ(dlg.m_engine.m_criteria.GetProcess(), u"example.app");
    EXPECT_EQ(ShownLines(dlg), (Strings{"2", "4"}));
    AndSettle(dlg, [&] { QTest::keyClicks(&edit, "|300"); });
    EXPECT_EQ(ShownLines(dlg), (Strings{"2", "3", "4"}));
    AndSettle(dlg, [&] { edit.clear(); });
    EXPECT_EQ(ShownLines(dlg).size(), 6u);
}

TEST_F(ProcessBox, CompletesTheLastTermFromTheNamesKnownAsItIsTyped) {
    QTest::keyClicks(&edit, "300|exa");
    EXPECT_EQ(Offered(), (Strings{"300|com.example.app", "300|com.example.sync"}));
    QAbstractItemView* popup = edit.completer()->popup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(edit.text(), "300|com.example.app");
    // A name the device gives while the box is in use is offered at the next key.
    dlg.m_engine.TellDeviceProcesses({{7000, u"org.late.example"}});
    QTest::keyClicks(&edit, "|late");
    EXPECT_EQ(Offered(), Strings{"300|com.example.app|org.late.example"});
}

TEST_F(ProcessBox, TheListIsAsWideAsTheLongestNameOfferedWithinTheScreen) {
    dlg.m_engine.TellDeviceProcesses(
        {{7001, u"com.example.a.rather.long.package.name:remote_sync_service"},
         {7002, u"com.example.short"},
         {7003, u"org.huge." + std::u16string(400, u'x')}});
    QAbstractItemView* popup = edit.completer()->popup();
    const QRect screen = edit.screen()->availableGeometry();
    QTest::keyClicks(&edit, "com.example");
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
    EXPECT_EQ(Offered().size(), 4u);
    EXPECT_GT(popup->width(), edit.width());
    EXPECT_GE(popup->viewport()->width(), popup->sizeHintForColumn(0));
    // A name longer than the screen is as wide: the list stays on the screen.
    edit.clear();
    QTest::keyClicks(&edit, "huge");
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
    EXPECT_EQ(Offered().size(), 1u);
    EXPECT_EQ(popup->width(), screen.width());
    EXPECT_TRUE(screen.contains(popup->geometry()));
}

}  // namespace
