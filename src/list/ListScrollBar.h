#pragma once
// The list's scroll bars. The list sets a bar's range, steps and position whenever its row
// count changes, twenty times a second while a fast capture follows the end; once the slider
// of a long list has shrunk to its least length at the bottom, none of that moves a pixel,
// yet every change would repaint the bar, and the style fills its groove on helper threads
// that the window's thread then waits for. This bar repaints only when it would look
// different, once the changes made by the event in hand are all made.
#include <QRect>
#include <QScrollBar>
#include <optional>

class ListScrollBar final : public QScrollBar {
public:
    explicit ListScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr)
        : QScrollBar(orientation, parent) {}

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the style draws of the bar's range and position: where its parts lie, and whether
    // the slider or the value stands at either end, where styles may grey out that end's
    // arrow. Hover and press repaint the bar by themselves.
    struct Look {
        QRect groove, slider, subLine, addLine, subPage, addPage;
        bool bSliderAtMinimum = false;
        bool bSliderAtMaximum = false;
        bool bValueAtMinimum = false;
        bool bValueAtMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look CurrentLook() const;

    std::optional<Look> m_painted;
    bool m_bLookPending = false;
};
