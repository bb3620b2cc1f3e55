#include "app/ProcessCompleter.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace {

// The text before the term being typed: up to and including the last "|".
QString TermsBefore(const QString& text) {
    // With no "|", lastIndexOf gives -1 and the result is empty; "foo|ba" gives "foo|".
    return text.left(text.lastIndexOf(u'|') + 1);
}

}  // namespace

ProcessCompleter::ProcessCompleter(QLineEdit& edit, NameSource names)
    : QCompleter(&edit), m_edit(edit), m_names(std::move(names)) {
    setModel(&m_model);
    setCaseSensitivity(Qt::CaseSensitive);
    setFilterMode(Qt::MatchContains);
    m_edit.setCompleter(this);
    m_edit.installEventFilter(this);
    // The completer watches its popup already; the popup's first events come while it is
    // being made, before this knows it.
    m_popup = popup();
}

QStringList ProcessCompleter::splitPath(const QString& path) const {
    return {path.mid(path.lastIndexOf(u'|') + 1)};
}

QString ProcessCompleter::pathFromIndex(const QModelIndex& index) const {
    // The completion replaces the edit's whole text, so the earlier terms must be put back:
    // "foo|ba" completed with "bar" becomes "foo|bar".
    return TermsBefore(m_edit.text()) + QCompleter::pathFromIndex(index);
}

bool ProcessCompleter::eventFilter(QObject* watched, QEvent* event) {
    // Each completion places the popup anew: shown, it is moved or resized; hidden, shown.
    if (watched == m_popup && (event->type() == QEvent::Show || event->type() == QEvent::Move ||
                               event->type() == QEvent::Resize))
        WidenPopup();
    if (watched == &m_edit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress))
        Refresh();
    return QCompleter::eventFilter(watched, event);
}

void ProcessCompleter::Refresh() {
    std::vector<std::u16string> names = m_names();
    // Setting the list resets the model, which would lose the current row of an open popup.
    if (names == m_known) return;
    m_known = std::move(names);
    QStringList list;
    list.reserve(qsizetype(m_known.size()));
    for (const std::u16string& name : m_known)
        list.append(QString::fromUtf16(name.data(), qsizetype(name.size())));
    m_model.setStringList(list);
}

void ProcessCompleter::WidenPopup() {
    QAbstractItemView& list = *m_popup;
    const QRect screen = m_edit.screen()->availableGeometry();
    const int scrollBar =
        completionCount() > maxVisibleItems()
            ? list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list)
            : 0;
    const int wanted = std::min(
        std::max(list.sizeHintForColumn(0) + 2 * list.frameWidth() + scrollBar, m_edit.width()),
        screen.width());
    // As its least width, it holds against the box's width that each key's completion gives
    // the popup, so the list does not flicker between the two widths as it is typed into.
    list.setMinimumWidth(wanted);
    QRect geometry = list.geometry();
    if (geometry.right() > screen.right()) geometry.moveRight(screen.right());
    if (geometry.left() < screen.left()) geometry.moveLeft(screen.left());
    // The move this makes comes back here, and then changes nothing.
    if (geometry != list.geometry()) list.setGeometry(geometry);
}
