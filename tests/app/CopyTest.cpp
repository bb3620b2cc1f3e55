// Copies out of the list in the window: Ctrl+C with the copy boxes, and the right click that
// copies one cell, read back from the real clipboard.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QLineEdit>
#include <QMimeData>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "LogWindow.h"
#include "res/Resource.h"

namespace {

const QString kRow0 = "12-15 08:00:00.000 I       1541     ActivityManager Start proc\r\n";
const QString kRow1 = "12-15 08:00:01.250 D       77       Wifi            scan\tdone\r\n";
const QString kRow2 = "12-15 08:00:02.000 E       123456789 Tag             nine digits\r\n";
const QString kRow4 = "12-15 08:00:03.000 I       100      Tag             line 4\r\n";

using Copy = LogWindow;

TEST_F(Copy, CtrlCCopiesTheSelectedRowsInTheCheckedColumns) {
    const struct {
        const char* name;
        std::vector<int> rows;
        std::vector<int> boxes;  // clicked before the copy, and again after it
        QString expected;
    } cases[] = {
        {"one row with the start settings", {0}, {}, kRow0},
        {"rows that are not adjacent, in row order", {4, 0, 2}, {}, kRow0 + kRow2 + kRow4},
        {"a nine-digit pid and a tab in the message", {1, 2}, {}, kRow1 + kRow2},
        {"every box unchecked",
         {0, 1, 2},
         {IDC_CHK_COPY_DATE, IDC_CHK_COPY_TIME, IDC_CHK_COPY_LEVEL, IDC_CHK_COPY_PID,
          IDC_CHK_COPY_TAG, IDC_CHK_COPY_MESSAGE},
         "\r\n\r\n\r\n"},
        {"a hidden column copied, a shown one left out",
         {0},
         {IDC_CHK_SHOW_TIME, IDC_CHK_SHOW_LINE, IDC_CHK_COPY_LINE, IDC_CHK_COPY_DATE},
         "1      08:00:00.000 I       1541     ActivityManager Start proc\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int nId : c.boxes) ClickBox(dlg, nId);
        Click(c.rows[0]);
        for (size_t i = 1; i < c.rows.size(); ++i) Click(c.rows[i], Qt::ControlModifier);
        list.setFocus();
        Key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(Clipboard(), c.expected);
        for (const int nId : c.boxes) ClickBox(dlg, nId);
    }
}

TEST_F(Copy, TheMemoIsNeverCopied) {
    ClickBox(dlg, IDC_CHK_SHOW_BOOKMARK);
    Click(0);
    Key(Qt::Key_F2, Qt::ControlModifier);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellPoint(0, kColumnBookmark));
    ASSERT_TRUE(list.IsEditing());
    QTest::keyClicks(QApplication::focusWidget(), "my memo");
    Key(Qt::Key_Return);
    ASSERT_EQ(dlg.m_engine.m_allLogs.At(0).m_strMemo, u"my memo");
    // Its box is disabled; even set, it copies nothing.
    list.SetColumnCopy(kColumnBookmark, true);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), kRow0);
}

TEST_F(Copy, RightClickCopiesTheClickedColumnOfTheTopmostSelectedRow) {
    Click(2);
    Click(4, Qt::ShiftModifier);
    RightClick(list.viewport(), CellPoint(4, kColumnPid));
    EXPECT_EQ(Clipboard(), "123456789");
    EXPECT_EQ(list.GetSelectedCount(), 3);
    // A row outside the selection becomes the selection first.
    RightClick(list.viewport(), CellPoint(7, kColumnTime));
    EXPECT_EQ(Clipboard(), "08:00:03.000");
    EXPECT_EQ(list.GetSelectedCount(), 1);

    // Below the last row, the column under the click still counts.
    AndSettle(dlg, [&] { dlg.m_editWordFind->setText("digits"); });
    ASSERT_EQ(list.GetItemCount(), 1);
    Click(0);
    const QPoint below = CellPoint(0, kColumnLevel) + QPoint(0, 5 * list.GetRowHeight());
    RightClick(list.viewport(), below);
    EXPECT_EQ(Clipboard(), "E");
}

TEST_F(Copy, NothingSelectedLeavesTheClipboardAsItWas) {
    Click(3);
    Click(3, Qt::ControlModifier);
    ASSERT_EQ(list.GetSelectedCount(), 0);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "before");
    AndSettle(dlg, [&] { dlg.m_editWordFind->setText("digits"); });
    RightClick(list.viewport(), CellPoint(0, kColumnLevel) + QPoint(0, 5 * list.GetRowHeight()));
    EXPECT_EQ(Clipboard(), "before");
}

TEST_F(Copy, AnotherProgramPastesTheCopiedRowsAsUtf8) {
    Click(1);
    Click(2, Qt::ShiftModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data("text/plain;charset=utf-8"), (kRow1 + kRow2).toUtf8());
    // What the X11 clipboard sends as UTF8_STRING.
    EXPECT_EQ(data->data("text/plain"), (kRow1 + kRow2).toUtf8());
}

// Sanitizers reserve far more address space than any limit that would bite here, so their
// builds leave this case out.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
size_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * size_t(sysconf(_SC_PAGESIZE));
}

TEST_F(Copy, UnderAMemoryLimitALargeCopyIsPastedWithoutMoreMemory) {
    constexpr int kBigRows = 300'000;
    const std::string message(280, 'x');
    const std::string head = "12-15 08:00:00.000 I       1        Big             ";
    std::string lines;
    size_t copyBytes = 0;
    for (int i = 0; i < kBigRows; ++i) {
        const std::string text = std::to_string(i) + message;
        lines += "12-15 08:00:00.000 I/Big(    1): " + text + "\n";
        copyBytes += head.size() + text.size() + 2;
    }
    const QString path = QString::fromStdString(dir.Write("big.log", lines));
    Drop(dlg, {QUrl::fromLocalFile(path)});
    lines = {};
    ASSERT_EQ(list.GetItemCount(), kBigRows);
    const QByteArray firstRow = QByteArray::fromStdString(head + "0" + message + "\r\n");
    const auto copyFrom = [&](int row) {
        list.setFocus();
        Key(Qt::Key_Home);
        for (int i = 0; i < row; ++i) Key(Qt::Key_Down);
        Key(Qt::Key_End, Qt::ShiftModifier);
        Key(Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->mimeData()->data("text/plain;charset=utf-8");
    };
    // Room for the copy's UTF-8 text and half as much again: not for the same text in
    // UTF-16, nor for converting it at a paste, nor for a second copy while the first is held.
    // The text is larger than the space a thread's malloc arena reserves (64 MB), so that it
    // has to be mapped afresh and the limit counts it.
    const auto copyUnderLimit = [&] {
        mallopt(M_ARENA_MAX, 1);
        const rlim_t limit = AddressSpaceInUse() + copyBytes * 3 / 2;
        const rlimit rl{limit, limit};
        setrlimit(RLIMIT_AS, &rl);
        // What another program's paste is served: the bytes the copy built, as they are.
        const QByteArray pasted = copyFrom(0);
        if (size_t(pasted.size()) != copyBytes || !pasted.startsWith(firstRow)) return 1;
        // A copy whose text finds no memory leaves the clipboard as it was, and says so.
        const QByteArray kept = copyFrom(1);
        if (kept.size() != pasted.size() || !kept.startsWith(firstRow)) return 2;
        if (list.GetSelectedCount() != kBigRows - 1) return 3;
        if (dlg.windowTitle() != path + " (cannot copy: out of memory)") return 4;
        // The next copy that finds room takes the note away.
        Key(Qt::Key_Home);
        Key(Qt::Key_C, Qt::ControlModifier);
        return dlg.windowTitle() == path ? 0 : 5;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(copyUnderLimit()), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
