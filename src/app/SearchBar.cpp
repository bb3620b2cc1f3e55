/*
 * Runs a query over the list in one of two ways: as a search that marks matching rows and steps
 * between them, or, with Filter on, as a criterion of the engine that leaves only matching rows
 * shown. Text and toggle changes go through OnQueryChanged, which parses them, and Apply, which
 * hands the query to the engine or starts a background search. A finished refilter pass must be
 * reported to OnPassFinished, which searches again if the rows have changed. The bar floats over
 * the list's rows, and a reminder takes its place when it is closed while still filtering.
 */
#include "app/SearchBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "app/EditToggles.h"
#include "list/ListViewDefs.h"
#include "list/NimbrelList.h"
#include "platform/qt/QtText.h"

namespace {

// An invalid query's edit: the pale red of a box whose pattern does not compile.
const QColor kFaultTint(255, 214, 214);

QToolButton* AddButton(QHBoxLayout& layout, QWidget& bar, const QString& text, const char* tip) {
    auto* button = new QToolButton(&bar);
    button->setText(text);
    button->setToolTip(QString::fromLatin1(tip));
    button->setAutoRaise(true);
    // A click leaves the keyboard in the box, so Enter, Escape and the arrows still reach the
    // event filter.
    button->setFocusPolicy(Qt::NoFocus);
    layout.addWidget(button);
    return button;
}

}  // namespace

SearchBar::SearchBar(NimbrelList& list, LogEngine& engine, std::function<void()> refilter,
                     std::function<void(int row)> jump)
    : QFrame(list.parentWidget()),
      m_list(list),
      m_engine(engine),
      m_refilter(std::move(refilter)),
      m_jump(std::move(jump)),
      m_edit(new QLineEdit(this)),
      m_search(
          engine,
          [this](uint64_t) {
              // Queued, so the count and the repaint run on the bar's own thread whichever thread
              // the search reports from; Qt drops the call if the bar is destroyed first.
              QMetaObject::invokeMethod(
                  this,
                  [this] {
                      ShowCount();
                      m_list.viewport()->update();
                  },
                  Qt::QueuedConnection);
          },
          engine.m_nHelperThreads + 1) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    m_edit->setPlaceholderText(QStringLiteral("Search: tag:T level:E age:5m …"));
    m_edit->setClearButtonEnabled(false);
    layout->addWidget(m_edit, 1);
    m_ignoreCase = AddEditToggle(*m_edit, kIgnoreCaseTip, QKeySequence(Qt::ALT | Qt::Key_C));
    m_regex = AddEditToggle(*m_edit, kRegexTip, QKeySequence(Qt::ALT | Qt::Key_R));
    // A search ignores case at first, as searches do elsewhere.
    m_ignoreCase->setChecked(true);
    QToolButton* previous =
        AddButton(*layout, *this, QStringLiteral("\u25B2"), "Previous match (Shift+Enter)");
    QToolButton* next = AddButton(*layout, *this, QStringLiteral("\u25BC"), "Next match (Enter)");
    m_filter = AddButton(*layout, *this, QStringLiteral("Filter"), "Filter (Alt+Enter)");
    m_filter->setCheckable(true);
    m_count = new QLabel(this);
    // Room for 24 digits, so the box beside it does not change width with each ordinary count.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 24);
    layout->addWidget(m_count);
    QToolButton* close = AddButton(*layout, *this, QStringLiteral("\u2715"), "Close (Esc)");
    // A child of the list's parent rather than of the bar, since it is shown just when the bar is
    // hidden.
    m_reminder = new QLabel(list.parentWidget());
    m_reminder->setFrameShape(QFrame::StyledPanel);
    m_reminder->setAutoFillBackground(true);
    m_reminder->setCursor(Qt::PointingHandCursor);
    m_reminder->setToolTip(QStringLiteral("Open the search bar (Ctrl+F)"));
    m_reminder->hide();
    hide();

    // Connected only after ignore-case was checked above, so that setting starts no query; the two
    // calls after the loop draw the first state instead.
    for (QAction* toggle : {m_ignoreCase, m_regex})
        connect(toggle, &QAction::toggled, this, [this] {
            ShowEditToggle(*m_ignoreCase, kIgnoreCaseMark, *m_edit);
            ShowEditToggle(*m_regex, kRegexMark, *m_edit);
            OnQueryChanged();
        });
    ShowEditToggle(*m_ignoreCase, kIgnoreCaseMark, *m_edit);
    ShowEditToggle(*m_regex, kRegexMark, *m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { OnQueryChanged(); });
    connect(previous, &QToolButton::clicked, this, [this] { Go(false); });
    connect(next, &QToolButton::clicked, this, [this] { Go(true); });
    connect(m_filter, &QToolButton::toggled, this, [this] { OnFilterToggled(); });
    connect(close, &QToolButton::clicked, this, [this] { Close(); });
    m_edit->installEventFilter(this);
    m_reminder->installEventFilter(this);
    list.installEventFilter(this);
}

// The list must outlive the bar, which still uses it here.
SearchBar::~SearchBar() {
    m_list.removeEventFilter(this);
}

void SearchBar::Open() {
    Place();
    m_reminder->hide();
    show();
    raise();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
    // Must come after show(), because StartSearch clears the search while the bar is hidden.
    if (!IsFiltering()) StartSearch();
    ShowCount();
}

void SearchBar::Close() {
    // Remember keeps the query for Recall. The bar is hidden before ShowReminder runs, since that
    // tests for a hidden bar.
    Remember();
    hide();
    // Without Filter the query was a search only: its marks go with the bar.
    if (!IsFiltering()) {
        m_search.Clear();
        m_nSearchedRows = -1;
        m_list.viewport()->update();
    }
    ShowReminder();
    m_list.setFocus(Qt::OtherFocusReason);
}

bool SearchBar::IsFiltering() const {
    return m_filter->isChecked();
}

// While filtering, every shown row passes the query, so marking them would tell nothing.
bool SearchBar::IsMatch(int row) const {
    return !isHidden() && !IsFiltering() && m_query && m_search.IsMatch(row);
}

void SearchBar::OnQueryChanged() {
    m_wrapNote.clear();
    auto query = std::make_shared<const Query>(Query::Parse(
        m_edit->text().toStdU16String(), m_ignoreCase->isChecked(), m_regex->isChecked()));
    // Starting from the parent's palette drops the fault tint as soon as the query is valid again.
    QPalette palette = parentWidget()->palette();
    if (const std::optional<QueryError>& error = query->Error()) {
        // An invalid query applies nothing: the filter stays as it was, the marks go.
        m_bInvalid = true;
        m_query = nullptr;
        m_search.Clear();
        m_nSearchedRows = -1;
        palette.setColor(QPalette::Base, kFaultTint);
        m_edit->setPalette(palette);
        m_edit->setToolTip(ToQString(WStr(error->message)));
        // The offset counts from 0 and is shown from 1: a fault at offset 4 reads "at 5".
        // ShowCount leaves this message alone while m_bInvalid is set.
        m_count->setText(
            QStringLiteral("%1 at %2").arg(ToQString(WStr(error->message))).arg(error->offset + 1));
        m_list.viewport()->update();
        return;
    }
    m_bInvalid = false;
    m_edit->setPalette(palette);
    m_edit->setToolTip(QString());
    // A query that asks for nothing is held as null, so the other methods need only test m_query.
    m_query = query->IsActive() ? std::move(query) : nullptr;
    Apply();
}

void SearchBar::OnFilterToggled() {
    m_wrapNote.clear();
    Apply();
}

void SearchBar::Apply() {
    const std::shared_ptr<const Query> filtering = IsFiltering() ? m_query : nullptr;
    // This compares pointers, not contents. Each edit parses a new object, so with Filter on an
    // edit to another active query causes a pass; with Filter off both sides are normally null and
    // typing causes none. Switching Filter off differs once and brings the other rows back.
    if (m_engine.m_criteria.GetQuery() != filtering) {
        m_engine.m_criteria.SetQuery(filtering);
        m_refilter();
    }
    if (IsFiltering()) {
        m_search.Clear();
        m_nSearchedRows = -1;
    } else {
        StartSearch();
    }
    ShowCount();
    m_list.viewport()->update();
}

void SearchBar::StartSearch() {
    if (!m_query || isHidden()) {
        m_search.Clear();
        m_nSearchedRows = -1;
        return;
    }
    const LogRows& rows = m_engine.DisplayedRows();
    // The row count and reset count tell OnPassFinished which rows this search covered. The -1 set
    // where no search runs equals no real row count, so it forces a new search.
    m_nSearchedRows = m_list.GetItemCount();
    m_nSearchedResets = m_engine.GetResetCount(rows);
    m_search.Start(m_query, rows);
}

void SearchBar::OnPassFinished() {
    // Both counts are needed: a search over 500 rows is stale when 480 are left, but also when a
    // pass filled the list anew with another 500.
    if (!IsFiltering() && m_query && !isHidden() &&
        (m_nSearchedRows != m_list.GetItemCount() ||
         m_nSearchedResets != m_engine.GetResetCount(m_engine.DisplayedRows())))
        StartSearch();
    ShowCount();
}

void SearchBar::ShowCount() {
    if (m_bInvalid) return;
    QString text;
    if (m_query && IsFiltering()) {
        text = QStringLiteral("%1 of %2 lines")
                   .arg(m_list.GetItemCount())
                   .arg(m_engine.m_allLogs.GetSize());
    } else if (m_query) {
        // The position is that of the first match at or after the focused row. With matches at
        // rows 3, 8 and 15 and focus on 10, that is row 15 with two before it, so "3 of 3"; with
        // focus on 20 it is "- of 3".
        const QuerySearch::Count count = m_search.GetCount();
        const int focused = std::max(m_list.GetNextItem(-1, LVNI_FOCUSED), 0);
        const int32_t at = m_search.MatchAtOrAfter(focused);
        const QString k =
            at < 0 ? QStringLiteral("-") : QString::number(m_search.MatchesBefore(at) + 1);
        text = QStringLiteral("%1 of %2").arg(k).arg(count.matches);
    }
    if (!m_wrapNote.isEmpty()) text += QStringLiteral(", ") + m_wrapNote;
    m_count->setText(text);
    ShowReminder();
}

void SearchBar::ShowReminder() {
    const bool show = isHidden() && IsFiltering() && m_query;
    if (show) {
        // The text is set before Place, which takes the reminder's height from its size hint.
        m_reminder->setText(QStringLiteral(" Filter: %1  (%2 of %3 lines) ")
                                .arg(m_edit->text())
                                .arg(m_list.GetItemCount())
                                .arg(m_engine.m_allLogs.GetSize()));
        Place();
        m_reminder->raise();
    }
    m_reminder->setVisible(show);
}

void SearchBar::Go(bool forward) {
    Remember();
    const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    const int rows = m_list.GetItemCount();
    if (rows <= 0) return;
    int target = -1;
    bool wrapped = false;
    if (IsFiltering()) {
        // Every shown row passes: the next is the row after.
        target = forward ? focused + 1 : (focused < 0 ? rows - 1 : focused - 1);
        wrapped = target < 0 || target >= rows;
        // With 10 rows, going forward from row 9 gives 10, which wraps to 0, and going back from
        // row 0 gives -1, which wraps to 9. With no focused row the first step lands on row 0 or
        // row 9 and does not count as wrapped.
        target = (target + rows) % rows;
    } else {
        // Going back without a focused row starts one past the last row, so that the last row can
        // itself be found.
        target = m_search.NextMatch(focused < 0 && !forward ? rows : focused, forward, wrapped);
    }
    if (target < 0) return;
    m_wrapNote = !wrapped  ? QString()
                 : forward ? QStringLiteral("wrapped to the top")
                           : QStringLiteral("wrapped to the bottom");
    // The jump comes first, because KeepOffRow needs the place the row has after scrolling.
    m_jump(target);
    KeepOffRow(target);
    ShowCount();
}

void SearchBar::KeepOffRow(int row) {
    QRect item;
    if (!m_list.GetItemRect(row, item, LVIR_BOUNDS)) return;
    // The row in the coordinates of the bar's parent, as the list lays its rows out below
    // its header.
    const QPoint rows = m_list.pos() + m_list.viewport()->geometry().topLeft();
    // With the list at y 100, its viewport at 24 and a header 24 high, a row at y 44 comes to 44 +
    // 124 - 24 = 144 in the parent.
    item.translate(rows.x(), rows.y() - m_list.GetHeaderCtrl()->height());
    if (!geometry().intersects(item)) return;
    // The bar changes edge only when it covers the target, and stays there until it covers
    // another.
    m_bAtBottom = !m_bAtBottom;
    Place();
}

void SearchBar::Remember() {
    const QString text = m_edit->text();
    if (!text.isEmpty() && (m_history.empty() || m_history.back() != text))
        m_history.push_back(text);
    // One past the newest entry, so the next Up recalls that entry.
    m_nRecalled = m_history.size();
}

// With "a" and "b" remembered, Up gives "b", then "a", then nothing more; Down goes back to "b"
// and then to an empty box. Setting the text fires textChanged, so a recalled query applies at
// once.
void SearchBar::Recall(int step) {
    if (m_history.empty()) return;
    if (step < 0 && m_nRecalled == 0) return;
    if (step > 0 && m_nRecalled >= m_history.size()) return;
    m_nRecalled = static_cast<size_t>(static_cast<int>(m_nRecalled) + step);
    m_edit->setText(m_nRecalled < m_history.size() ? m_history[m_nRecalled] : QString());
}

void SearchBar::Place() {
    // Over the list's rows, below its header.
    const QRect rows = m_list.viewport()->geometry().translated(m_list.pos());
    const int height = sizeHint().height();
    // QRect::bottom() is the last row of pixels inside, hence the + 1: rows from 100 to 499 and a
    // bar 30 high give y 470.
    setGeometry(rows.left(), m_bAtBottom ? rows.bottom() + 1 - height : rows.top(), rows.width(),
                height);
    m_reminder->setGeometry(rows.left(), rows.top(), rows.width(), m_reminder->sizeHint().height());
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets the list handle its own move or resize as well.
    if (watched == &m_list && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        Place();
        return false;
    }
    if (watched == m_reminder && event->type() == QEvent::MouseButtonRelease) {
        Open();
        return true;
    }
    // Keys handled below return true and never reach the box; all others go on to it as typing.
    if (watched != m_edit || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (key->modifiers() & Qt::AltModifier)
                m_filter->toggle();
            else
                Go(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        case Qt::Key_Escape:
            Close();
            return true;
        case Qt::Key_Up:
            Recall(-1);
            return true;
        case Qt::Key_Down:
            Recall(1);
            return true;
        default:
            return false;
    }
}
