/*
 * Ties two toggles in each term box to the mode that the shared criteria hold for that box. A
 * toggle's change redraws both icons, stores the new mode, refreshes the box's tint and tooltip
 * from its matcher, and last runs the owner's callback. The criteria are held by reference and
 * must outlive this object.
 */
#include "app/TermBoxes.h"

#include <QAction>
#include <QLineEdit>

#include "app/MainControls.h"
#include "platform/qt/QtText.h"

namespace {

// An invalid pattern's box: a pale red behind its text.
const QColor kFaultTint(255, 214, 214);

}  // namespace

TermBoxes::TermBoxes(const MainControls& controls, FilterCriteria& criteria,
                     std::function<void()> toggled)
    : m_criteria(criteria), m_toggled(std::move(toggled)) {
    // The order must follow the enumerators' values, because Of() uses the value as the index.
    m_boxes = {{
        {TermBox::WordFind, controls.m_editWordFind},
        {TermBox::WordRemove, controls.m_editWordRemove},
        {TermBox::TagShow, controls.m_editTagShow},
        {TermBox::TagRemove, controls.m_editTagRemove},
        {TermBox::Process, controls.m_editProcess},
    }};
    for (Box& box : m_boxes) {
        box.ignoreCase =
            AddEditToggle(*box.edit, kIgnoreCaseTip, QKeySequence(Qt::ALT | Qt::Key_C));
        box.regex = AddEditToggle(*box.edit, kRegexTip, QKeySequence(Qt::ALT | Qt::Key_R));
        ShowEditToggle(*box.ignoreCase, kIgnoreCaseMark, *box.edit);
        ShowEditToggle(*box.regex, kRegexMark, *box.edit);
        // The lambda keeps a reference into m_boxes, so the array's elements must stay in place
        // while the connections live.
        for (QAction* action : {box.ignoreCase, box.regex})
            connect(action, &QAction::toggled, this, [this, &box] { OnToggle(box); });
    }
    ShowFeedback();
}

const TermBoxes::Box& TermBoxes::Of(TermBox box) const {
    return m_boxes[static_cast<size_t>(box)];
}

void TermBoxes::OnToggle(const Box& box) {
    ShowEditToggle(*box.ignoreCase, kIgnoreCaseMark, *box.edit);
    ShowEditToggle(*box.regex, kRegexMark, *box.edit);
    // Stored before the feedback is shown, which reads the matcher back from the criteria.
    m_criteria.SetMode(box.box, {box.ignoreCase->isChecked(), box.regex->isChecked()});
    ShowFeedback(box);
    m_toggled();
}

void TermBoxes::ShowFeedback() {
    for (const Box& box : m_boxes) ShowFeedback(box);
}

void TermBoxes::ShowFeedback(const Box& box) {
    const std::shared_ptr<const TermMatcher> matcher = m_criteria.Matcher(box.box);
    // A fault counts only while the matcher has terms; it also takes precedence over the costly
    // count.
    const PatternFault* fault = matcher->empty() ? nullptr : matcher->Fault();
    QString tip;
    if (fault)
        tip = QStringLiteral("Invalid pattern at offset %1: %2")
                  .arg(fault->offset)
                  .arg(ToQString(WStr(fault->message)));
    else if (const int64_t costly = matcher->CostlyCount(); costly > 0)
        tip = QStringLiteral("The pattern was too costly for %1 lines; they count as not matching")
                  .arg(costly);
    // The Find box keeps its own tip as the first line, with any feedback below it.
    if (box.box == TermBox::WordFind)
        tip = tip.isEmpty() ? QString::fromLatin1(kFindTip)
                            : QString::fromLatin1(kFindTip) + QLatin1Char('\n') + tip;
    if (box.edit->toolTip() != tip) box.edit->setToolTip(tip);
    // Starts from the parent's palette, not the edit's, so the tint goes once the fault does.
    QPalette palette = box.edit->parentWidget()->palette();
    if (fault) palette.setColor(QPalette::Base, kFaultTint);
    if (box.edit->palette() != palette) box.edit->setPalette(palette);
}
