#pragma once
// The search bar over the list's top or bottom edge (Ctrl+F): a query that marks its matches in the
// shown rows and counts them, "k of N", with Enter and Shift+Enter going to the next and
// previous match; or, with Filter on, one more criterion every record must pass. Closed with
// Filter on, a reminder line with the query and its count stays over the list.
//
// It moves no control of the window's layout: the bar and the reminder lie over the list's
// rows, as siblings of the list, so that the list does not take the edit's keys first.
#include <QFrame>
#include <functional>
#include <memory>
#include <vector>

#include "filter/LogEngine.h"
#include "filter/QuerySearch.h"

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;
class NimbrelList;

class SearchBar : public QFrame {
    Q_OBJECT

public:
    // `refilter` asks for a pass after the query's filter changed; `jump` selects, focuses
    // and centres a row as Goto does.
    SearchBar(NimbrelList& list, LogEngine& engine, std::function<void()> refilter,
              std::function<void(int row)> jump);
    ~SearchBar() override;

    void Open();
    void Close();
    // Whether row `row` of the list is a match the bar marks.
    bool IsMatch(int row) const;
    // After a pass: the rows it shows are searched again, and the filter's count told.
    void OnPassFinished();
    // As the window closes: the search's worker ends.
    void StopSearch() { m_search.Stop(); }

    // For tests and the window: the parts a user sees.
    QLineEdit* Edit() const { return m_edit; }
    QLabel* CountLabel() const { return m_count; }
    QToolButton* FilterButton() const { return m_filter; }
    QLabel* Reminder() const { return m_reminder; }
    QAction* IgnoreCaseToggle() const { return m_ignoreCase; }
    QAction* RegexToggle() const { return m_regex; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The query as typed, parsed; a search or the filter follows it.
    void OnQueryChanged();
    void OnFilterToggled();
    void Go(bool forward);
    void Recall(int step);
    void Remember();
    void Apply();
    void StartSearch();
    void ShowCount();
    void ShowReminder();
    void Place();
    // Moves the bar to the list's other edge when it lies over `row`.
    void KeepOffRow(int row);
    bool IsFiltering() const;

    NimbrelList& m_list;
    LogEngine& m_engine;
    std::function<void()> m_refilter;
    std::function<void(int)> m_jump;
    QLineEdit* m_edit;
    QAction* m_ignoreCase;
    QAction* m_regex;
    QToolButton* m_filter;
    QLabel* m_count;
    QLabel* m_reminder;
    std::shared_ptr<const Query> m_query;  // null when empty or invalid
    bool m_bInvalid = false;
    // Whether the bar lies over the list's bottom edge rather than its top: at first it does,
    // where a filtered view's first rows are not.
    bool m_bAtBottom = true;
    QString m_wrapNote;
    // The queries of this run, oldest first, and the one Up and Down recalled last.
    std::vector<QString> m_history;
    size_t m_nRecalled = 0;
    // What the search ran over, so that a pass that changed nothing searches nothing again.
    uint64_t m_nSearchedResets = 0;
    int m_nSearchedRows = -1;
    // Last: the worker posts to the bar until it has stopped.
    QuerySearch m_search;
};
