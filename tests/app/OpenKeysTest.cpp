// The window's own keys: Ctrl+O opens the file dialog and the file chosen there, Ctrl+Shift+F
// goes to the word-find edit; both from any control, but not while a memo is typed.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "LogWindow.h"
#include "res/Resource.h"

namespace {

// Runs the window with its file dialog replaced by a function that records what it was asked and
// hands back a prepared path, so no real dialog opens and a test can tell whether one was
// requested.
class OpenKeys : public LogWindow {
protected:
    void SetUp() override {
        LogWindow::SetUp();
        // The function reads `answer` when it is called, so a test has to set `answer` before it
        // sends the key.
        dlg.SetFileChooser([this](QWidget* parent, const QString& folder, const QString& filters) {
            EXPECT_EQ(parent, &dlg);
            asked.push_back(folder);
            // The parameter hides the member of the same name, so `this->` is needed to keep the
            // value for the test.
            this->filters = filters;
            return answer;
        });
    }

    // The controls a user may have left the focus in.
    std::vector<QWidget*> Controls() const {
        return {&list,
                dlg.m_editWordFind,
                dlg.m_editTagShow,
                dlg.m_editGotoLine,
                dlg.m_comboCodePage,
                GetDlgItem(dlg, IDC_CHK_INFO)};
    }

    // The path the replaced dialog returns; left empty, it stands for a cancelled dialog.
    QString answer;
    std::vector<QString> asked;
    QString filters;
};

TEST_F(OpenKeys, CtrlOLoadsTheChosenFileFromAnyControl) {
    const QString firstFolder = QFileInfo(QString::fromStdString(dir.Path("a.log"))).absolutePath();
    int n = 0;
    for (QWidget* control : Controls()) {
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control);
        const std::string name = "open" + std::to_string(++n) + ".log";
        std::string lines;
        // File number n holds n lines, so the item count shows which file is loaded: after the
        // third control it must be 3, and a key press that did nothing would leave 2.
        for (int i = 0; i < n; ++i) lines += "W/Open(  1): line\n";
        answer = QString::fromStdString(dir.Write(name, lines));
        AndSettle(dlg, [&] { QTest::keyClick(control, Qt::Key_O, Qt::ControlModifier); });
        EXPECT_EQ(list.GetItemCount(), n) << name;
        EXPECT_EQ(dlg.windowTitle(), answer);
    }
    // One request per control: no press was lost and none opened the dialog twice.
    ASSERT_EQ(asked.size(), Controls().size());
    // The dialog starts in the folder of the file loaded last.
    EXPECT_EQ(asked.front(), firstFolder);
    EXPECT_TRUE(filters.startsWith("Logs and archives ("));
    EXPECT_TRUE(filters.contains("*.log") && filters.contains("*.gz") && filters.contains("*.zip"));
    EXPECT_TRUE(filters.endsWith(";;All files (*)"));
}

TEST_F(OpenKeys, CancellingTheDialogChangesNothing) {
    const QString title = dlg.windowTitle();
    list.SetItemState(5, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // A reload would show the lines added since.
    TempDir::Append(dir.Path("a.log"), "I/Tag(  100): added\n");
    answer.clear();
    Key(Qt::Key_O, Qt::ControlModifier);
    // Delivers whatever the key press queued, so that a load merely posted for later would show in
    // the checks below.
    QApplication::sendPostedEvents();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(list.GetItemCount(), kRows);
    EXPECT_EQ(dlg.windowTitle(), title);
    EXPECT_EQ(Selected(), 5);
    EXPECT_EQ(dlg.m_staticStatus->text(), "Complete");
}

TEST_F(OpenKeys, CtrlShiftFSelectsTheFindTextFromAnyControl) {
    dlg.m_editWordFind->setText("Start");
    EXPECT_TRUE(dlg.m_editWordFind->toolTip().contains("Ctrl+Shift+F"));
    for (QWidget* control : Controls()) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), dlg.m_editWordFind);
        EXPECT_EQ(dlg.m_editWordFind->selectedText(), "Start");
        // Clears the selection so that the next round's must come from the key press and not be
        // left over from this one.
        dlg.m_editWordFind->deselect();
    }
}

TEST_F(OpenKeys, AMemoBeingTypedKeepsCtrlOAndCtrlF) {
    ClickBox(dlg, IDC_CHK_SHOW_BOOKMARK);
    Click(4);
    Key(Qt::Key_F2, Qt::ControlModifier);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellPoint(4, kColumnBookmark));
    ASSERT_TRUE(list.IsEditing());
    QWidget* editor = QApplication::focusWidget();
    // A dialog opened by mistake would load this one-line file, and the count would drop from
    // kRows to 1.
    answer = QString::fromStdString(dir.Write("other.log", "I/Other(  1): x\n"));
    Key(Qt::Key_O, Qt::ControlModifier);
    Key(Qt::Key_F, Qt::ControlModifier);
    Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendPostedEvents();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(dlg.m_searchBar->isHidden());
    // Focus still in the same editor shows that Ctrl+Shift+F did not move it to the word-find
    // edit.
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(list.GetItemCount(), kRows);
    Key(Qt::Key_Escape);
    ASSERT_FALSE(list.IsEditing());
    // The memo is done: the keys are the window's again.
    AndSettle(dlg, [&] { Key(Qt::Key_O, Qt::ControlModifier); });
    EXPECT_EQ(list.GetItemCount(), 1);
}

}  // namespace
