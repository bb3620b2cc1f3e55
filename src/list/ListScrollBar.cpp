#include "list/ListScrollBar.h"

#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionSlider>

void ListScrollBar::sliderChange(SliderChange change) {
    if (change != SliderRangeChange && change != SliderValueChange && change != SliderStepsChange) {
        QScrollBar::sliderChange(change);
        return;
    }
    // A batch of rows changes the range and then moves to the new end, which often puts the
    // slider back where it was: the bar is looked at once the changes in hand are all made.
    if (m_bLookPending) return;
    m_bLookPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bLookPending = false;
            if (m_painted != CurrentLook()) update();
        },
        Qt::QueuedConnection);
}

void ListScrollBar::paintEvent(QPaintEvent* event) {
    // A paint of a part (a hover) may show a look the rest of the bar does not.
    if (event->rect().contains(rect()))
        m_painted = CurrentLook();
    else
        m_painted.reset();
    QScrollBar::paintEvent(event);
}

ListScrollBar::Look ListScrollBar::CurrentLook() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const auto part = [&](QStyle::SubControl control) {
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, control, this);
    };
    return {part(QStyle::SC_ScrollBarGroove),        part(QStyle::SC_ScrollBarSlider),
            part(QStyle::SC_ScrollBarSubLine),       part(QStyle::SC_ScrollBarAddLine),
            part(QStyle::SC_ScrollBarSubPage),       part(QStyle::SC_ScrollBarAddPage),
            option.sliderPosition == option.minimum, option.sliderPosition == option.maximum,
            option.sliderValue == option.minimum,    option.sliderValue == option.maximum};
}
