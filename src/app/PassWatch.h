#pragma once
// The end of the refilter pass that an action causes, as the window receives it: taken just
// before the action, it counts the passes whose end has reached the window from then on.
// Once it says "ended", every request of that pass has been carried out on the window.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>

#include "app/NimbrelDlg.h"

class PassWatch {
public:
    explicit PassWatch(const CNimbrelDlg& dlg)
        : m_dlg(&dlg), m_nBefore(dlg.m_logView.GetPassesFinished()) {}

    // User-interface thread.
    bool HasEnded() const {
        return m_dlg->m_engine.HasPassEndedSince(m_nBefore, m_dlg->m_logView.GetPassesFinished());
    }

    // Handles the window's events until the pass has ended; false when `timeout` passes
    // first. The end of a pass reaches the window as an event, so waiting for the next
    // event loses no time.
    bool Wait(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
        const QDeadlineTimer deadline(timeout);
        QTimer wake;  // an event at the deadline at the latest
        wake.setSingleShot(true);
        wake.start(timeout);
        while (!HasEnded()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

private:
    const CNimbrelDlg* m_dlg;
    int m_nBefore;
};
