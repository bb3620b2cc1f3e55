#include "app/TermBoxes.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "app/MainControls.h"
#include "platform/qt/QtText.h"

namespace {

constexpr int kIconSize = 16;
// An invalid pattern's box: a pale red behind its text.
const QColor kFaultTint(255, 214, 214);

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

QAction* AddToggle(QLineEdit& edit, const char* tip, const QKeySequence& keys) {
    auto* action = new QAction(&edit);
    action->setCheckable(true);
    action->setToolTip(QString::fromLatin1(tip));
    action->setShortcut(keys);
    // Only the box that has the focus toggles.
    action->setShortcutContext(Qt::WidgetShortcut);
    edit.addAction(action, QLineEdit::TrailingPosition);
    return action;
}

void ShowToggle(QAction& action, const QString& mark, const QLineEdit& edit) {
    action.setIcon(ToggleIcon(mark, action.isChecked(), edit.palette()));
}

const QString kIgnoreCaseMark = QStringLiteral("Aa");
const QString kRegexMark = QStringLiteral(".*");

}  // namespace

TermBoxes::TermBoxes(const MainControls& controls, FilterCriteria& criteria,
                     std::function<void()> toggled)
    : m_criteria(criteria), m_toggled(std::move(toggled)) {
    m_boxes = {{
        {TermBox::WordFind, controls.m_editWordFind},
        {TermBox::WordRemove, controls.m_editWordRemove},
        {TermBox::TagShow, controls.m_editTagShow},
        {TermBox::TagRemove, controls.m_editTagRemove},
        {TermBox::Process, controls.m_editProcess},
    }};
    for (Box& box : m_boxes) {
        box.ignoreCase = AddToggle(*box.edit, kIgnoreCaseTip, QKeySequence(Qt::ALT | Qt::Key_C));
        box.regex = AddToggle(*box.edit, kRegexTip, QKeySequence(Qt::ALT | Qt::Key_R));
        ShowToggle(*box.ignoreCase, kIgnoreCaseMark, *box.edit);
        ShowToggle(*box.regex, kRegexMark, *box.edit);
        for (QAction* action : {box.ignoreCase, box.regex})
            connect(action, &QAction::toggled, this, [this, &box] { OnToggle(box); });
    }
}

const TermBoxes::Box& TermBoxes::Of(TermBox box) const {
    return m_boxes[static_cast<size_t>(box)];
}

void TermBoxes::OnToggle(const Box& box) {
    ShowToggle(*box.ignoreCase, kIgnoreCaseMark, *box.edit);
    ShowToggle(*box.regex, kRegexMark, *box.edit);
    m_criteria.SetMode(box.box, {box.ignoreCase->isChecked(), box.regex->isChecked()});
    ShowFeedback(box);
    m_toggled();
}

void TermBoxes::ShowFeedback() {
    for (const Box& box : m_boxes) ShowFeedback(box);
}

void TermBoxes::ShowFeedback(const Box& box) {
    const std::shared_ptr<const TermMatcher> matcher = m_criteria.Matcher(box.box);
    const PatternFault* fault = matcher->empty() ? nullptr : matcher->Fault();
    QString tip;
    if (fault)
        tip = QStringLiteral("Invalid pattern at offset %1: %2")
                  .arg(fault->offset)
                  .arg(ToQString(WStr(fault->message)));
    else if (const int64_t costly = matcher->CostlyCount(); costly > 0)
        tip = QStringLiteral("The pattern was too costly for %1 lines; they count as not matching")
                  .arg(costly);
    if (box.edit->toolTip() != tip) box.edit->setToolTip(tip);
    QPalette palette = box.edit->parentWidget()->palette();
    if (fault) palette.setColor(QPalette::Base, kFaultTint);
    if (box.edit->palette() != palette) box.edit->setPalette(palette);
}
