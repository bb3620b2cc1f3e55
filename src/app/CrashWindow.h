#pragma once
// The Crashes window beside the main one: a row per crash signature, newest first, that
// opens into its occurrences; under it the whole block of the chosen occurrence, with line
// numbers, to read and copy whatever the main window's filters hide. Enter or a double
// click on an occurrence shows its first line in the main list, or offers to clear the
// filters that hide it. It follows the engine's crash table at most ten times a second.
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "log/Crash.h"

class CNimbrelDlg;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CrashWindow : public QWidget {
    Q_OBJECT

public:
    explicit CrashWindow(CNimbrelDlg& dlg);

    // Shows the window beside the main one (where the user left it, after the first time)
    // and brings it to the front.
    void Open();

    // Its parts, for the window's tests.
    QTreeWidget& Tree() const { return *m_tree; }
    QPlainTextEdit& Block() const { return *m_block; }
    QPushButton& ClearFiltersButton() const { return *m_btnClearFilters; }
    QLabel& HiddenNote() const { return *m_hiddenNote; }

private:
    // Takes in the crash table when it changed since the last look.
    void Refresh();
    void Rebuild();
    void FillOccurrences(QTreeWidgetItem& group);
    void UpdateTitle();
    void OnCurrentChanged(QTreeWidgetItem* item);
    void OnActivated(QTreeWidgetItem* item);
    void OnClearFiltersAndGo();
    // The crash an item stands for: the occurrence itself, or a group's newest; -1 for none.
    int CrashOf(const QTreeWidgetItem* item) const;
    void ShowBlock(const Crash& crash);
    void MarkSeen(QTreeWidgetItem* group);

    CNimbrelDlg& m_dlg;
    QTreeWidget* m_tree;
    QPlainTextEdit* m_block;
    QLabel* m_hiddenNote;
    QPushButton* m_btnClearFilters;
    QTimer m_refresh;
    bool m_bPlaced = false;
    // The table as last copied, and which of its crashes are new (came while the window
    // was open and have not been chosen since).
    std::vector<Crash> m_crashes;
    std::vector<bool> m_new;
    uint64_t m_nVersion = ~uint64_t(0);
    uint64_t m_nClears = 0;
    // The first line of the crash the filters hid, that the button goes to.
    int32_t m_nHiddenLine = -1;
};
