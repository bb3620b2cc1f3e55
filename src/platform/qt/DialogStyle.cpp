#include "platform/qt/DialogStyle.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <cmath>

namespace {

// The templates' sizes were made for a dialog font whose letters average 5.6 pixels in
// width, for check boxes whose caption starts 16 pixels from their left edge, and for group
// boxes whose frame runs through the middle of their title. Wider desktop fonts are narrowed
// to that average, so that every caption fits its control.
constexpr double kDesignAverageCharWidth = 5.6;
constexpr int kCheckIndicatorSize = 13;
constexpr int kCheckLabelSpacing = 3;
constexpr int kGroupTitleIndent = 6;
constexpr int kGroupTitleGap = 2;

// Check boxes and group boxes drawn to the templates' measures.
class DialogControlStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
            case PM_IndicatorWidth:
            case PM_IndicatorHeight:
                return kCheckIndicatorSize;
            case PM_CheckBoxLabelSpacing:
                return kCheckLabelSpacing;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const int textHeight = option->fontMetrics.height();
        switch (part) {
            case SC_GroupBoxFrame:
                return option->rect.adjusted(0, textHeight / 2, 0, 0);
            case SC_GroupBoxLabel:
                if (box->text.isEmpty()) return {};
                return QRect(option->rect.left() + kGroupTitleIndent, option->rect.top(),
                             option->fontMetrics.horizontalAdvance(box->text) + 2 * kGroupTitleGap,
                             textHeight);
            default:
                return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
        painter->save();
        // An etched frame that stops either side of the title.
        painter->setClipRegion(QRegion(option->rect).subtracted(label));
        qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget),
                       box->palette, true, 1, 0);
        painter->restore();
        drawItemText(painter, label, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                     box->state & State_Enabled, box->text, QPalette::WindowText);
    }
};

}  // namespace

QFont DialogFont(int nPoints) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(nPoints);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double average = QFontMetricsF(font).horizontalAdvance(alphabet) / alphabet.size();
    if (average > kDesignAverageCharWidth)
        font.setStretch(std::max(int(std::floor(100 * kDesignAverageCharWidth / average)), 50));
    return font;
}

QStyle* GetDialogControlStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new DialogControlStyle;
        style->setParent(qApp);
    }
    return style;
}
