#pragma once
// How long a piece of work takes on the wall clock.
#include <QElapsedTimer>

template <typename Work>
double Ms(Work work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}
