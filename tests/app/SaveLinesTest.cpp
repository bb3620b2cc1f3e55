// Ctrl+S saves the lines of the rows shown, as the log's file has them.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "LogWindow.h"
#include "res/Resource.h"

namespace {

// Binary mode keeps line ends as written. A missing file reads as empty, so a save that wrote
// nothing fails the comparisons with text.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SaveLines : public LogWindow {
protected:
    void SetUp() override {
        LogWindow::SetUp();
        // The chooser answers in place of a dialog and notes the folder it was offered. It reads
        // the target and encoding through the fixture at each save, so a test can change them
        // after SetUp.
        dlg.SetSaveChooser([this](QWidget* parent, const QString& folder, SaveKind kind) {
            EXPECT_EQ(parent, &dlg);
            EXPECT_EQ(kind, SaveKind::ShownLines);
            asked.push_back(folder);
            return SaveChoice{QString::fromStdString(target), encoding};
        });
    }
    void Save() {
        AndSettle(
            dlg, [&] { Key(Qt::Key_S, Qt::ControlModifier); }, false);
    }

    std::string target = dir.Path("saved.txt");
    SaveEncoding encoding = SaveEncoding::AsSource;
    std::vector<QString> asked;
};

TEST_F(SaveLines, CtrlSWritesTheFoundLinesAndTheBookmarkedOnes) {
    AndSettle(dlg, [&] { QTest::keyClicks(dlg.m_editWordFind, "line 99"); });
    ASSERT_EQ(list.GetItemCount(), 11);
    Save();
    std::string expected = "12-15 08:00:03.000 I/Tag(  100): line 99\n";
    for (int i = 990; i < 1000; ++i)
        expected += "12-15 08:00:03.000 I/Tag(  100): line " + std::to_string(i) + "\n";
    EXPECT_EQ(ReadBytes(target), expected);
    // Exactly one question per save; it also guards the front() below, which needs an entry.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), QFileInfo(QString::fromStdString(dir.Path("a.log"))).absolutePath());
    // A save that worked leaves the caption as the bare path.
    EXPECT_EQ(dlg.windowTitle(), QString::fromStdString(dir.Path("a.log")));

    // The bookmark-only view writes the bookmarked lines among the found ones.
    Click(1);
    Key(Qt::Key_F2, Qt::ControlModifier);
    AndSettle(dlg, [&] { ClickBox(dlg, IDC_CHK_BOOKMARK_ONLY); });
    ASSERT_EQ(list.GetItemCount(), 1);
    Save();
    EXPECT_EQ(ReadBytes(target), "12-15 08:00:03.000 I/Tag(  100): line 990\n");
}

TEST_F(SaveLines, AChangedLogWritesNothingAndTheCaptionSaysWhy) {
    // Old content in the target shows that a refused save doesn't even truncate it. The temporary
    // stream closes at the end of the statement, so the text is on disk before the save.
    std::ofstream(target) << "kept";
    TempDir::Append(dir.Path("a.log"), "I/Tag(  100): added\n");
    Save();
    EXPECT_EQ(ReadBytes(target), "kept");
    EXPECT_EQ(dlg.windowTitle(), QString::fromStdString(dir.Path("a.log")) +
                                     " (not saved: the log's file has changed since it was read)");
    // A removed log is refused for a reason of its own, distinct from that of a changed one.
    std::filesystem::remove(dir.Path("a.log"));
    Save();
    EXPECT_TRUE(dlg.windowTitle().endsWith("(not saved: the log's file is gone)"));
    EXPECT_EQ(ReadBytes(target), "kept");
}

}  // namespace
