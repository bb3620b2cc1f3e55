// Ctrl+Shift+S keeps the bookmarks and memos beside the log; opening it again restores those
// whose lines still match.
#include <filesystem>
#include <fstream>

#include "LogWindow.h"
#include "res/Resource.h"

namespace {

class SavedBookmarks : public LogWindow {
protected:
    // The same number serves as line and as row, which holds only while no filter hides lines.
    void Mark(int32_t line, const std::u16string& memo) {
        dlg.m_engine.SetBookmarkFlag(LineIndex(line), true, RowIndex(line));
        dlg.m_engine.SetBookmarkMemo(LineIndex(line), WStr(memo));
    }
    void Reopen() { Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(log))}); }
    // Ask again after each Reopen rather than keep the reference, since the log is loaded anew.
    const LogInfo& Record(int32_t line) const { return dlg.m_engine.m_allLogs.At(line); }

    std::string log = dir.Path("a.log");
};

TEST_F(SavedBookmarks, TheyComeBackWhereTheLinesStillMatch) {
    // The line break and the control character must survive a file that is itself read line by
    // line.
    Mark(0, u"first\nof two lines \x01");
    Mark(500, u"middle");
    Mark(999, u"last");
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(std::filesystem::exists(log + ".bookmarks"));

    Reopen();
    EXPECT_EQ(Record(0).m_strMemo.ToU16(), u"first\nof two lines \x01");
    EXPECT_TRUE(Record(500).m_bBookmark && Record(999).m_bBookmark);
    // The bare path means that no bookmark was lost.
    EXPECT_EQ(dlg.windowTitle(), QString::fromStdString(log));
    // The bookmark-only view shows them at once.
    AndSettle(dlg, [&] { ClickBox(dlg, IDC_CHK_BOOKMARK_ONLY); });
    EXPECT_EQ(list.GetItemCount(), 3);
    AndSettle(dlg, [&] { ClickBox(dlg, IDC_CHK_BOOKMARK_ONLY); });

    // The last line changed: the other two still match, and the caption says so.
    std::string text = LogWindow::Lines();
    text.replace(text.rfind("line 999"), 8, "line 9999");
    // The bookmarks file is left as saved, with three entries for a log where two still fit: the
    // caption counts 3 - 2 = 1.
    std::ofstream(log, std::ios::binary) << text;
    Reopen();
    EXPECT_TRUE(Record(0).m_bBookmark && Record(500).m_bBookmark);
    EXPECT_FALSE(Record(999).m_bBookmark);
    EXPECT_EQ(dlg.windowTitle(), QString::fromStdString(log) + " (1 bookmark no longer matches)");
}

TEST_F(SavedBookmarks, ADamagedFileRestoresWhatItCan) {
    Mark(2, u"kept");
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    std::ofstream(log + ".bookmarks", std::ios::app) << "12\tnot a digest\tmemo\n3\t0\tx\n";
    Reopen();
    EXPECT_EQ(Record(2).m_strMemo.ToU16(), u"kept");
    EXPECT_EQ(dlg.windowTitle(),
              QString::fromStdString(log) + " (2 lines of the bookmarks file are damaged)");
}

}  // namespace
