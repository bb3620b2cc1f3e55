#include "app/EditToggles.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kIconSize = 16;

// The toggle's mark, on a sunken frame while it is on: the edit draws its icons in one state
// only, so the pressed look is in the picture itself.
QIcon ToggleIcon(const QString& mark, bool on, const QPalette& palette) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (on) {
        painter.setPen(palette.color(QPalette::Dark));
        painter.setBrush(palette.color(QPalette::Midlight));
        painter.drawRoundedRect(QRectF(0.5, 0.5, kIconSize - 1, kIconSize - 1), 3, 3);
    }
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(on);
    painter.setFont(font);
    painter.setPen(palette.color(on ? QPalette::Highlight : QPalette::PlaceholderText));
    painter.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}

}  // namespace

QAction* AddEditToggle(QLineEdit& edit, const char* tip, const QKeySequence& keys) {
    auto* action = new QAction(&edit);
    action->setCheckable(true);
    action->setToolTip(QString::fromLatin1(tip));
    action->setShortcut(keys);
    // Only the box that has the focus toggles.
    action->setShortcutContext(Qt::WidgetShortcut);
    edit.addAction(action, QLineEdit::TrailingPosition);
    return action;
}

void ShowEditToggle(QAction& action, const QString& mark, const QLineEdit& edit) {
    action.setIcon(ToggleIcon(mark, action.isChecked(), edit.palette()));
}
