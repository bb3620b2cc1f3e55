#pragma once
// The pre-dispatch hook of windows: before an event reaches the widget it is bound for, each
// widget on the way from that widget up to its window that implements PreTranslate sees it,
// innermost first, and may consume it. A consumed event is not dispatched at all.
//
// The walk is run by an application event filter (the main window's), so it sees an event
// once for every receiver Qt hands it to: a key that a widget leaves travels on to its
// parent and is offered again from there.
#include <QWidget>

class PreTranslate {
public:
    // `target` is this widget or one inside it. True consumes the event.
    virtual bool PreTranslateMessage(QObject* target, QEvent* message) = 0;

protected:
    ~PreTranslate() = default;
};

// Offers `message` to `target` and each of its parents, up to and including its window;
// true when one of them consumed it. A popup's or dialog's own events stay in its window.
inline bool WalkPreTranslateTree(QObject* target, QEvent* message) {
    if (!target->isWidgetType()) return false;
    for (auto* widget = static_cast<QWidget*>(target); widget; widget = widget->parentWidget()) {
        auto* hook = dynamic_cast<PreTranslate*>(widget);
        if (hook && hook->PreTranslateMessage(target, message)) return true;
        if (widget->isWindow()) break;
    }
    return false;
}
