/*
 * Wraps message numbers in an event type of their own and queues them through Qt.
 */
#include "platform/qt/PostMessage.h"

#include <QCoreApplication>

QEvent::Type MessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostMessage(QObject& target, int nMessage) {
    // The queue takes ownership and deletes the event, so it has to come from new.
    QCoreApplication::postEvent(&target, new MessageEvent(nMessage));
}
