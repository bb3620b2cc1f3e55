// The list's scroll bar repaints when a change of the rows or the view makes it look
// different, and only then.
#include <QApplication>
#include <QScreen>
#include <functional>

#include "NimbrelListFixture.h"

namespace {

class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++m_nPaints;
        return false;
    }
    int m_nPaints = 0;
};

TEST_F(ListFixture, ScrollBarRepaintsOnlyWhenItLooksDifferent) {
    QScrollBar& bar = *list.verticalScrollBar();
    PaintCounter counter;
    bar.installEventFilter(&counter);
    // The window paints whatever is pending once the batch's events are handled.
    const auto paintPending = [&] {
        counter.m_nPaints = 0;
        QApplication::sendPostedEvents();
        QEvent request(QEvent::UpdateRequest);
        QApplication::sendEvent(&list, &request);
        return counter.m_nPaints > 0;
    };
    const auto shown = [&] {
        const QRect area(bar.mapTo(&list, QPoint(0, 0)), bar.size());
        return list.screen()
            ->grabWindow(list.winId(), area.x(), area.y(), area.width(), area.height())
            .toImage();
    };
    int count = 100000;
    const auto follow = [&](int added) {
        count += added;
        list.SetItemCountEx(count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        list.EnsureVisible(count - 1, false);
    };
    follow(0);
    // The list shows the bar once it has laid out its children, and lays it out again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.m_nPaints > 0; }));
    paintPending();
    const int perPage = list.GetCountPerPage();

    const struct {
        const char* name;
        std::function<void()> change;
        bool bRepaints;
    } changes[] = {
        {"rows added to a long list whose view follows the end", [&] { follow(74); }, false},
        {"a page step up", [&] { bar.triggerAction(QAbstractSlider::SliderPageStepSub); }, true},
        {"back at the end of a long list", [&] { follow(0); }, true},
        {"the view in the middle, a part of the bar painted first as a hover paints it",
         [&] {
             list.EnsureVisible(count / 2, false);
             bar.repaint(0, 0, bar.width(), 4);
         },
         true},
        {"back at the end again", [&] { follow(0); }, true},
        {"the list cut to three pages", [&] { follow(3 * perPage - count); }, true},
        {"rows added to a short list whose view follows the end", [&] { follow(perPage); }, true},
        {"the view at the top", [&] { list.EnsureVisible(0, false); }, true},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.change();
        EXPECT_EQ(paintPending(), change.bRepaints);
        // What the window shows of the bar is what a full repaint draws.
        const QImage before = shown();
        bar.repaint();
        EXPECT_EQ(shown(), before);
    }
}

}  // namespace
