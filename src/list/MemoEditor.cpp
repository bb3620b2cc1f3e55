#include "list/MemoEditor.h"

#include "list/CLVEdit.h"

MemoEditor::MemoEditor(QWidget& area, QWidget& owner, KeepMemo keep)
    : m_area(area), m_owner(owner), m_keep(std::move(keep)) {}

MemoEditor::~MemoEditor() {
    // The editor dies with the area, after this part: an end it signals then must not come
    // back here.
    if (m_edit) QObject::disconnect(m_edit, &CLVEdit::editEnded, nullptr, nullptr);
}

void MemoEditor::Open(LineIndex line, const QRect& cell, const QString& memo) {
    Close(true);
    m_line = line;
    m_edit = new CLVEdit(&m_area);
    m_edit->HoldAt(cell);
    m_edit->setText(memo);
    QObject::connect(m_edit, &CLVEdit::editEnded, m_edit, [this] { Close(true); });
    m_edit->show();
    m_edit->setFocus(Qt::MouseFocusReason);
}

void MemoEditor::Close(bool bKeep) {
    if (!m_edit) return;
    CLVEdit* edit = m_edit;
    m_edit = nullptr;
    // Hiding the editor hands its focus on; the owner takes it back below.
    const bool bHadFocus = edit->hasFocus();
    // The editor may be ending from inside one of its own handlers.
    QObject::disconnect(edit, &CLVEdit::editEnded, nullptr, nullptr);
    edit->hide();
    edit->deleteLater();
    if (bKeep) m_keep(m_line, edit->text());
    if (bHadFocus) m_owner.setFocus(Qt::OtherFocusReason);
}
