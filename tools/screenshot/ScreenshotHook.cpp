#include "ScreenshotHook.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTimerEvent>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <utility>

#include "app/NimbrelDlg.h"
#include "app/SearchBar.h"

namespace {

constexpr int kPollMs = 20;

}  // namespace

ScreenshotHook::ScreenshotHook(CNimbrelDlg& dlg, QString output, QString dropFile, QString find)
    : m_dlg(dlg),
      m_strOutput(std::move(output)),
      m_strDropFile(std::move(dropFile)),
      m_strFind(std::move(find)),
      m_nTimer(startTimer(kPollMs)) {}

void ScreenshotHook::DropFile() {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_strDropFile)});
    const QPoint centre = m_dlg.rect().center();
    // As a file manager drops: the window accepts the drag as it enters, then takes the drop.
    m_pass.emplace(m_dlg);
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    // sendEvent returns only once the event has been handled, so the local data outlives both
    // events.
    QCoreApplication::sendEvent(&m_dlg, &enter);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_dlg, &drop);
    m_bDropped = true;
}

bool ScreenshotHook::IsReady() const {
    // The native window handle is null until the window is created.
    if (!m_dlg.windowHandle() || !m_dlg.windowHandle()->isExposed()) return false;
    return m_strDropFile.isEmpty() || (m_pass && m_pass->HasEnded());
}

void ScreenshotHook::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_nTimer) return;
    if (!m_strDropFile.isEmpty() && !m_bDropped) {
        if (m_dlg.windowHandle() && m_dlg.windowHandle()->isExposed()) DropFile();
        return;
    }
    if (!IsReady()) return;
    if (!m_strFind.isEmpty() && !m_bFound) {
        m_bFound = true;
        // "?QUERY" searches in the search bar and goes to the first match; "?!QUERY" filters.
        if (m_strFind.startsWith(QLatin1Char('?'))) {
            SearchBar& bar = *m_dlg.m_searchBar;
            bar.Open();
            const bool filter = m_strFind.startsWith(QStringLiteral("?!"));
            if (filter) m_pass.emplace(m_dlg);
            bar.Edit()->setText(m_strFind.mid(filter ? 2 : 1));
            if (filter) bar.FilterButton()->setChecked(true);
            m_bSearching = !filter;
            return;
        }
        // The change handler asks for a pass at once; the picture waits for its end.
        m_pass.emplace(m_dlg);
        m_dlg.m_editWordFind->setText(m_strFind);
        return;
    }
    if (m_bSearching) {
        // The count is done once it stops changing between two looks.
        const QString count = m_dlg.m_searchBar->CountLabel()->text();
        if (count.isEmpty() || count != m_strLastCount) {
            m_strLastCount = count;
            return;
        }
        m_bSearching = false;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(m_dlg.m_searchBar->Edit(), &enter);
        return;
    }
    killTimer(m_nTimer);
    QCoreApplication::sendPostedEvents();
    m_bSaved = m_dlg.grab().save(m_strOutput, "PNG");
    if (!m_bSaved) qWarning("cannot write %s", qPrintable(m_strOutput));
    m_dlg.close();
}
