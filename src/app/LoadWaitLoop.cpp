#include "app/LoadWaitLoop.h"

#include <QEventLoop>
#include <thread>

void RunLoadWhilePainting(const std::function<void()>& load) {
    QEventLoop loop;
    std::thread reader([&] {
        load();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    reader.join();
}
