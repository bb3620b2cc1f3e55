// Ctrl+Alt+S saves the filter controls to a filter file; dropping it, or Ctrl+Alt+O, sets them
// again, and a file with a wrong line changes nothing.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "LogWindow.h"
#include "platform/ShellQuote.h"
#include "res/Resource.h"

namespace {

// Adds a save chooser that answers at once, so Ctrl+Alt+S never waits for a dialog. It returns the
// name "mine" without an extension, and the test finds the file as mine.pellucor-filter, so the
// extension is added on the way to the disk.
class FilterFileWindow : public LogWindow {
protected:
    void SetUp() override {
        LogWindow::SetUp();
        dlg.SetSaveChooser([this](QWidget*, const QString&, SaveKind kind) {
            EXPECT_EQ(kind, SaveKind::Filter);
            return SaveChoice{QString::fromStdString(dir.Path("mine")), SaveEncoding::Utf8};
        });
    }
    // Waits for a pass, so it suits only files that are applied; a refused file starts none and
    // has to go through Drop with false.
    void DropFilter(const std::string& path) {
        Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(path))});
    }
};

TEST_F(FilterFileWindow, ASavedFilterDroppedShowsTheSameRows) {
    AndSettle(dlg, [&] { QTest::keyClicks(dlg.m_editWordFind, "LINE 99"); });
    AndSettle(dlg, [&] { dlg.m_termBoxes->IgnoreCaseToggle(TermBox::WordFind)->trigger(); });
    ASSERT_EQ(list.GetItemCount(), 11);
    AndSettle(dlg, [&] { ClickBox(dlg, IDC_CHK_INFO); });
    ASSERT_EQ(list.GetItemCount(), 0);
    AndSettle(dlg, [&] { ClickBox(dlg, IDC_CHK_INFO); });
    ASSERT_EQ(list.GetItemCount(), 11);
    Key(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    const std::string saved = dir.Path("mine.pellucor-filter");
    ASSERT_TRUE(std::filesystem::exists(saved));
    // The tool shows the same rows with it.
    const std::string command = std::string(PELLUCOR_CLI) + " --count --filter " +
                                ShellQuote(saved) + " " + ShellQuote(dir.Path("a.log"));
    FILE* cli = ::popen(command.c_str(), "r");
    ASSERT_NE(cli, nullptr);
    char count[32] = {};
    const size_t got = std::fread(count, 1, sizeof count - 1, cli);
    EXPECT_EQ(::pclose(cli), 0);
    EXPECT_EQ(std::string(count, got), "11\n");

    // Everything back to its start, then the file dropped.
    AndSettle(dlg, [&] { dlg.m_termBoxes->IgnoreCaseToggle(TermBox::WordFind)->trigger(); });
    AndSettle(dlg, [&] { dlg.m_editWordFind->clear(); });
    ASSERT_EQ(list.GetItemCount(), kRows);
    DropFilter(saved);
    EXPECT_EQ(list.GetItemCount(), 11);
    EXPECT_EQ(dlg.m_editWordFind->text(), "LINE 99");
    EXPECT_TRUE(dlg.m_termBoxes->IgnoreCaseToggle(TermBox::WordFind)->isChecked());
    EXPECT_TRUE(dlg.m_engine.m_criteria.GetMode(TermBox::WordFind).bIgnoreCase);
    // The log stays the one shown.
    EXPECT_EQ(dlg.windowTitle(), QString::fromStdString(dir.Path("a.log")));

    // Info off leaves the D and the E line, 2 rows. The file says nothing of Find, and its text is
    // emptied all the same: a setting the file leaves out does not keep its value.
    std::ofstream(dir.Path("levels.pellucor-filter")) << "info = off\nsearch = later\n";
    DropFilter(dir.Path("levels.pellucor-filter"));
    EXPECT_FALSE(dlg.m_chkInfo->isChecked());
    EXPECT_EQ(dlg.m_editWordFind->text(), "");
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_TRUE(dlg.windowTitle().endsWith(" (unknown keys ignored: search)"));
}

TEST_F(FilterFileWindow, AWrongLineChangesNothingAndIsNamed) {
    AndSettle(dlg, [&] { QTest::keyClicks(dlg.m_editTagShow, "Wifi"); });
    ASSERT_EQ(list.GetItemCount(), 1);
    // The first line is valid and would show 998 rows if it were applied by itself, so the one row
    // left proves that nothing is set before the whole file has been read.
    std::ofstream(dir.Path("bad.pellucor-filter")) << "tag-show = Tag\nerror = sometimes\n";
    Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(dir.Path("bad.pellucor-filter")))},
         false);
    EXPECT_EQ(dlg.m_editTagShow->text(), "Wifi");
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_TRUE(dlg.windowTitle().endsWith(" (filter not applied: line 2: error is on or off)"))
        << dlg.windowTitle().toStdString();
}

}  // namespace
