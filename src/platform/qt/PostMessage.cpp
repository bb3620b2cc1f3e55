#include "platform/qt/PostMessage.h"

#include <QCoreApplication>

QEvent::Type CMessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostMessage(QObject& target, int nMessage) {
    QCoreApplication::postEvent(&target, new CMessageEvent(nMessage));
}
