/*
 * Qt's completer matches against what splitPath cuts from the box's text and writes back what
 * pathFromIndex rebuilds, while events filtered from the edit keep the model's names current.
 */
#include "app/ProcessCompleter.h"

#include <QEvent>
#include <QLineEdit>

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
