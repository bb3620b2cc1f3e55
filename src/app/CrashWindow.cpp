/*
 * Lists the crashes found in the log, grouped by signature, with the log lines of the chosen one
 * below. A timer calls Refresh, which copies the engine's crashes when their version has changed
 * and has Rebuild make the tree anew. Tree items hold indexes into m_crashes, and m_new runs
 * parallel to it, so the three have to change together. Choosing an item shows its lines and marks
 * it seen; activating it jumps to the line in the main list, or offers to clear the filters that
 * hide it.
 */
#include "app/CrashWindow.h"

#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "app/CrashJump.h"
#include "app/NimbrelDlg.h"
#include "log/CrashGroups.h"
#include "log/LogFields.h"
#include "platform/qt/QtText.h"

namespace {

// The values are the tree's column numbers, in the order of the header labels. SetBold loops up to
// kCrashHeadline, so that one has to stay last.
enum CrashColumn { kCrashCount, kCrashKind, kCrashProcess, kCrashTime, kCrashHeadline };
// An item's crash (an occurrence's) or group (a group row's) index.
constexpr int kCrashRole = Qt::UserRole;
// Set on group rows only: the indexes of all the group's crashes, newest last. The group row's own
// kCrashRole holds the newest of them.
constexpr int kGroupRole = Qt::UserRole + 1;
// Set on group rows only; Rebuild uses it to recognise the groups that were open, since the
// indexes of a group can change.
constexpr int kSignatureRole = Qt::UserRole + 2;
// A block longer than this is shown up to it: a tombstone runs to a few thousand lines.
constexpr int32_t kMaxBlockLines = 20000;

QString Text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// Either part may be empty; the space goes in only between two that are not.
QString TimeOf(const Crash& crash) {
    QString time = ToQString(crash.date);
    if (!time.isEmpty() && !crash.time.empty()) time += QLatin1Char(' ');
    return time + ToQString(crash.time);
}

// Column 0 answers for the whole row, because the font is only ever set on all columns together.
void SetBold(QTreeWidgetItem& item, bool bold) {
    QFont font = item.font(0);
    if (font.bold() == bold) return;
    font.setBold(bold);
    for (int column = 0; column <= kCrashHeadline; ++column) item.setFont(column, font);
}

}  // namespace

CrashWindow::CrashWindow(CNimbrelDlg& dlg)
    : QWidget(&dlg, Qt::Window),
      m_dlg(dlg),
      m_tree(new QTreeWidget),
      m_block(new QPlainTextEdit),
      m_hiddenNote(new QLabel(QStringLiteral("The filters hide this line."))),
      m_btnClearFilters(new QPushButton(QStringLiteral("Clear filters and go"))) {
    m_tree->setHeaderLabels({QStringLiteral("Count"), QStringLiteral("Kind"),
                             QStringLiteral("Process"), QStringLiteral("Last time"),
                             QStringLiteral("Headline")});
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setColumnWidth(kCrashCount, 90);
    m_tree->setColumnWidth(kCrashKind, 60);
    m_tree->setColumnWidth(kCrashProcess, 180);
    m_tree->setColumnWidth(kCrashTime, 150);
    m_block->setReadOnly(true);
    m_block->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_block->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // setReadOnly chooses interaction flags of its own, so this comes after it; the keyboard flag
    // lets the text be selected without a mouse.
    m_block->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* hidden = new QWidget;
    auto* hiddenRow = new QHBoxLayout(hidden);
    hiddenRow->setContentsMargins(0, 0, 0, 0);
    hiddenRow->addWidget(m_hiddenNote);
    hiddenRow->addWidget(m_btnClearFilters);
    hiddenRow->addStretch();
    m_hiddenNote->setVisible(false);
    m_btnClearFilters->setVisible(false);

    auto* lower = new QWidget;
    auto* lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(0, 0, 0, 0);
    lowerColumn->addWidget(hidden);
    lowerColumn->addWidget(m_block);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_tree);
    splitter->addWidget(lower);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(900, 640);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnCurrentChanged(item); });
    connect(m_tree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { OnActivated(item); });
    // A group's occurrences are made when it is first opened. The test for no children keeps a
    // group that is closed and opened again from being filled twice.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (item->childCount() == 0) FillOccurrences(*item);
    });
    connect(m_btnClearFilters, &QPushButton::clicked, this, [this] { OnClearFiltersAndGo(); });
    // During a capture the table grows line by line: ten looks a second are plenty.
    connect(&m_refresh, &QTimer::timeout, this, [this] { Refresh(); });
    // The timer also runs while the window is hidden, so new crashes are noted then too; a tick
    // without a change costs one comparison of versions.
    m_refresh.start(100);
    Refresh();
}

void CrashWindow::Open() {
    Refresh();
    if (!m_bPlaced) {
        // Beside the main window, not over it, as far as the screen has room.
        const QRect main = m_dlg.frameGeometry();
        const QRect room = m_dlg.screen()->availableGeometry();
        // With the main window's right edge at 999 and a width of 900, a screen ending at 1919 has
        // room, so x is 1000. On one ending at 1599 the window moves back to 699 and overlaps.
        const int x =
            main.right() + 1 + width() <= room.right() ? main.right() + 1 : room.right() - width();
        // On a screen narrower than the window, x would fall left of the screen; the left edge is
        // kept visible instead.
        move(std::max(x, room.left()), main.top());
        // Later calls leave the window where the user has put it.
        m_bPlaced = true;
    }
    show();
    raise();
    activateWindow();
}

void CrashWindow::Refresh() {
    const CrashLog& crashes = m_dlg.m_engine.m_crashes;
    const uint64_t version = crashes.Version();
    if (version == m_nVersion) return;
    // Has to be worked out before m_nVersion is overwritten, since the starting value is what
    // marks the first look.
    const bool first = m_nVersion == ~uint64_t(0);
    // The version is read before the crashes are copied. A crash that arrives between the two is
    // copied now, and the next tick sees a newer version and looks again; the other way round it
    // could be missed.
    m_nVersion = version;
    const uint64_t clears = crashes.Clears();
    if (clears != m_nClears) {
        // A load, a clear or a new capture: none of the crashes seen are there any more.
        m_nClears = clears;
        // Emptying m_new as well makes the resize below treat every crash of the new log as
        // unseen, instead of passing old flags on to other crashes.
        m_crashes.clear();
        m_new.clear();
        m_block->clear();
        m_nHiddenLine = -1;
    }
    // Between clears a crash is expected to keep its index, because the resize below leaves the
    // old flags in place and sets only the added ones: going from 3 crashes to 5 marks indexes 3
    // and 4 as new.
    m_crashes = crashes.CopyFrom();
    // What the window had at its first look is no news; what came since is.
    m_new.resize(m_crashes.size(), !first);
    Rebuild();
}

void CrashWindow::Rebuild() {
    // The choice and the open groups stay across a rebuild, by signature.
    const QTreeWidgetItem* current = m_tree->currentItem();
    // The index is copied out because clearing the tree deletes the item itself. Without a current
    // item it is -1, which matches no crash.
    const int currentCrash = current ? current->data(0, kCrashRole).toInt() : -1;
    const bool currentIsGroup = current && !current->parent();
    QSet<QString> expanded;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (item->isExpanded()) expanded.insert(item->data(0, kSignatureRole).toString());
    }
    // Unblocked, clearing the tree and setting the current item would call OnCurrentChanged, which
    // rewrites the text below and marks crashes as seen that nobody chose.
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
    QTreeWidgetItem* restored = nullptr;
    const std::vector<CrashGroup> groups = GroupCrashes(m_crashes);
    for (const CrashGroup& group : groups) {
        // The last occurrence is the newest and speaks for the group: its process, time and
        // headline fill the row, and choosing the row shows its lines.
        const size_t newest = group.occurrences.back();
        const Crash& crash = m_crashes[newest];
        auto* item = new QTreeWidgetItem(m_tree);
        item->setText(kCrashCount, QStringLiteral("\u00d7%1").arg(group.occurrences.size()));
        item->setText(kCrashKind, Text(CrashKindText(crash.kind)));
        // A crash without a process name of its own gets the one the engine has for its PID at the
        // crash's first line.
        const std::u16string process =
            crash.process.empty() ? m_dlg.m_engine.ProcessNameAt(crash.FirstLine(), crash.pid)
                                  : crash.process;
        item->setText(kCrashProcess, Text(process));
        item->setText(kCrashTime, TimeOf(crash));
        item->setText(kCrashHeadline, Text(crash.headline));
        item->setToolTip(kCrashHeadline, Text(crash.signature));
        item->setData(0, kSignatureRole, Text(crash.signature));
        item->setData(0, kCrashRole, int(newest));
        QVariantList members;
        bool anyNew = false;
        for (const size_t i : group.occurrences) {
            members.push_back(int(i));
            anyNew = anyNew || m_new[i];
        }
        item->setData(0, kGroupRole, members);
        // The row has no children until it is opened, so the arrow has to be asked for.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        SetBold(*item, anyNew);
        if (currentIsGroup && int(newest) == currentCrash) restored = item;
        bool contains = false;
        for (const size_t i : group.occurrences) contains = contains || int(i) == currentCrash;
        // Opened again when the group was open before, or when it holds the chosen occurrence. The
        // children are filled in here because the blocked signals keep the itemExpanded handler
        // from running.
        if (expanded.contains(Text(crash.signature)) || (!currentIsGroup && contains)) {
            FillOccurrences(*item);
            item->setExpanded(true);
            for (int c = 0; c < item->childCount(); ++c)
                if (!currentIsGroup && item->child(c)->data(0, kCrashRole).toInt() == currentCrash)
                    restored = item->child(c);
        }
    }
    if (restored) m_tree->setCurrentItem(restored);
    UpdateTitle();
}

// Adds to whatever children the row has, so it may run only once for each item: both callers pass
// a row that has none.
void CrashWindow::FillOccurrences(QTreeWidgetItem& group) {
    const QVariantList members = group.data(0, kGroupRole).toList();
    // Newest first, as the groups are.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        const int index = it->toInt();
        const Crash& crash = m_crashes[size_t(index)];
        auto* item = new QTreeWidgetItem(&group);
        // Line indexes count from 0, the numbers shown from 1.
        item->setText(kCrashCount, QStringLiteral("line %1").arg(crash.FirstLine() + 1));
        item->setText(kCrashProcess, QStringLiteral("PID %1").arg(crash.pid));
        item->setText(kCrashTime, TimeOf(crash));
        item->setText(kCrashHeadline, Text(crash.headline));
        item->setData(0, kCrashRole, index);
        SetBold(*item, m_new[size_t(index)]);
    }
}

void CrashWindow::UpdateTitle() {
    setWindowTitle(QStringLiteral("Crashes (%1)").arg(m_crashes.size()));
}

// The index of the crash an item stands for, or -1 for no item or an index outside m_crashes;
// callers test for that before they index.
int CrashWindow::CrashOf(const QTreeWidgetItem* item) const {
    if (!item) return -1;
    const int index = item->data(0, kCrashRole).toInt();
    return index >= 0 && size_t(index) < m_crashes.size() ? index : -1;
}

void CrashWindow::OnCurrentChanged(QTreeWidgetItem* item) {
    m_hiddenNote->setVisible(false);
    m_btnClearFilters->setVisible(false);
    const int index = CrashOf(item);
    // There is no current item when the tree loses its last one, and the text goes with it.
    if (index < 0) {
        m_block->clear();
        return;
    }
    ShowBlock(m_crashes[size_t(index)]);
    MarkSeen(item);
}

void CrashWindow::MarkSeen(QTreeWidgetItem* item) {
    // A group row is its crashes seen; an occurrence is itself.
    if (!item->parent()) {
        for (const QVariant& member : item->data(0, kGroupRole).toList())
            m_new[size_t(member.toInt())] = false;
        // Only occurrences already filled in have rows to change; those made later take their
        // weight from m_new.
        for (int c = 0; c < item->childCount(); ++c) SetBold(*item->child(c), false);
        SetBold(*item, false);
        return;
    }
    m_new[size_t(CrashOf(item))] = false;
    SetBold(*item, false);
    // The group stays bold while another of its crashes is unseen: with two new ones, choosing the
    // first leaves it bold and choosing the second clears it.
    bool anyNew = false;
    for (const QVariant& member : item->parent()->data(0, kGroupRole).toList())
        anyNew = anyNew || m_new[size_t(member.toInt())];
    SetBold(*item->parent(), anyNew);
}

void CrashWindow::ShowBlock(const Crash& crash) {
    const LogEngine& engine = m_dlg.m_engine;
    QString text;
    LogInfo row;
    // Counted over all blocks of the crash, so the limit holds for the whole text and not for each
    // block.
    int32_t shown = 0;
    for (const LineSpan& block : crash.blocks) {
        // Each line already ends in a newline, so one more leaves an empty line between blocks.
        if (!text.isEmpty()) text += QLatin1Char('\n');
        for (int32_t line = block.first; line <= block.last && shown < kMaxBlockLines;
             ++line, ++shown) {
            // A row that cannot be read ends only this block; the loop goes on with the next one.
            if (!engine.GetRow(engine.m_allLogs, line, row)) break;
            text += QString::number(line + 1);
            // A tab follows the line number and spaces follow the fields, with empty fields left
            // out: index 41 with only a level, a PID and a tag reads "42", tab, "E 1234 Net:
            // message".
            QChar separator = QLatin1Char('\t');
            for (const int column :
                 {kColumnDate, kColumnTime, kColumnLevel, kColumnPid, kColumnTag}) {
                const WStr& field = row.*kColumnFields[size_t(column)];
                if (field.empty()) continue;
                text += separator + ToQString(field);
                separator = QLatin1Char(' ');
            }
            // The tag is the last column of the loop, so the colon lands right behind it.
            if (!row.m_strTag.empty()) text += QLatin1Char(':');
            text += separator + ToQString(row.m_strMessage) + QLatin1Char('\n');
        }
    }
    m_block->setPlainText(text);
}

void CrashWindow::OnActivated(QTreeWidgetItem* item) {
    const int index = CrashOf(item);
    if (index < 0) return;
    const int32_t line = m_crashes[size_t(index)].FirstLine();
    const bool shown = ShowLogLine(m_dlg, LineIndex(line));
    // Kept for the "Clear filters and go" button, since the choice in the tree may change before
    // it is pressed; -1 means nothing is waiting.
    m_nHiddenLine = shown ? -1 : line;
    m_hiddenNote->setVisible(!shown);
    m_btnClearFilters->setVisible(!shown);
}

void CrashWindow::OnClearFiltersAndGo() {
    if (m_nHiddenLine < 0) return;
    // Returns before the line is shown; the jump follows when the filter pass has ended.
    ClearFiltersAndShow(m_dlg, LineIndex(m_nHiddenLine));
    m_nHiddenLine = -1;
    m_hiddenNote->setVisible(false);
    m_btnClearFilters->setVisible(false);
}
