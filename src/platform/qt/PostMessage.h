#pragma once
// Private window messages, posted to a window and handled after the events queued before
// them.
#include <QEvent>

inline constexpr int WM_USER = 0x0400;

class MessageEvent final : public QEvent {
public:
    explicit MessageEvent(int nMessage) : QEvent(EventType()), m_nMessage(nMessage) {}
    int GetMessage() const { return m_nMessage; }
    static QEvent::Type EventType();

private:
    int m_nMessage;
};

// Queues message `nMessage` for `target`; returns at once, from any thread.
void PostMessage(QObject& target, int nMessage);
