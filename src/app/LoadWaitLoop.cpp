/*
 * Keeps the calling thread in a nested event loop while a second thread does the work, with an
 * application-wide event filter holding back user input. The worker's end posts a quit to the
 * loop; the caller then joins the thread and reposts the held events, so they are handled only
 * after the wait.
 */
#include "app/LoadWaitLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ThreadName.h"

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

// Takes the user's input as the window system hands it to the top-level windows, before
// any control sees it: Esc runs the stop, the rest waits until Release.
class InputHold final : public QObject {
public:
    // Keeps a reference to the callback, which must outlive this object.
    explicit InputHold(const std::function<void()>& onEscape) : m_onEscape(onEscape) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Hands the held input to its windows, in the order it came.
    void Release() {
        QCoreApplication::instance()->removeEventFilter(this);
        // Posting hands ownership of the event to Qt; events of a window destroyed meanwhile are
        // freed by the clear below.
        for (auto& [window, event] : m_held)
            if (window) QCoreApplication::postEvent(window, event.release());
        m_held.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWindowType() || !IsUserInput(event->type())) return false;
        if (m_onEscape && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_onEscape();
            return true;
        }
        // Qt's event does not outlive its delivery, so a clone is kept.
        m_held.emplace_back(static_cast<QWindow*>(watched), event->clone());
        return true;
    }

private:
    const std::function<void()>& m_onEscape;
    std::vector<std::pair<QPointer<QWindow>, std::unique_ptr<QEvent>>> m_held;
};

}  // namespace

void RunLoadWhilePainting(const std::function<void()>& load,
                          const std::function<void()>& onEscape) {
    QEventLoop loop;
    InputHold hold(onEscape);
    std::thread reader([&] {
        NameThisThread("load");
        load();
        // Queued, so a load that finishes before exec starts still ends the loop.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    reader.join();
    hold.Release();
}
