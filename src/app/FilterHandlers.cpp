// The filter controls: each stores its criterion and asks the refilter worker for a pass.
#include <QCheckBox>
#include <QLineEdit>

#include "app/NimbrelDlg.h"
#include "platform/qt/DialogBuilder.h"
#include "platform/qt/QtText.h"
#include "res/Resource.h"

namespace {

// The level-mask bit of each level box.
int LevelBit(int nId) {
    switch (nId) {
        case IDC_CHK_VERBOSE:
            return kLevelVerbose.bit;
        case IDC_CHK_DEBUG:
            return kLevelDebug.bit;
        case IDC_CHK_INFO:
            return kLevelInfo.bit;
        case IDC_CHK_WARN:
            return kLevelWarn.bit;
        case IDC_CHK_ERROR:
            return kLevelError.bit;
        default:
            return 0;
    }
}

// Stores the edit's text when it differs from the stored one and asks for a pass; a change
// notification that brings the same text again requests nothing.
template <typename Get, typename Set>
void OnTermChange(CNimbrelDlg& dlg, const QLineEdit& edit, Get get, Set set) {
    const WStr text = ToWStr(edit.text());
    if (text == (dlg.m_engine.m_criteria.*get)()) return;
    (dlg.m_engine.m_criteria.*set)(text);
    if (dlg.m_termBoxes) dlg.m_termBoxes->ShowFeedback();
    dlg.RequestRefilter();
}

}  // namespace

void CNimbrelDlg::RequestRefilter() {
    m_engine.RequestRefilter();
    m_markerBars.ForgetMarks();
}

void CNimbrelDlg::OnLevelCheck(int nId) {
    const int bit = LevelBit(nId);
    auto* box = qobject_cast<QCheckBox*>(GetDlgItem(*this, nId));
    if (box->isChecked())
        m_engine.m_criteria.m_nLevelMask |= bit;
    else
        m_engine.m_criteria.m_nLevelMask &= ~bit;
    RequestRefilter();
}

void CNimbrelDlg::OnWordFindChange() {
    OnTermChange(*this, *m_editWordFind, &FilterCriteria::GetWordFind,
                 &FilterCriteria::SetWordFind);
}

void CNimbrelDlg::OnWordRemoveChange() {
    OnTermChange(*this, *m_editWordRemove, &FilterCriteria::GetWordRemove,
                 &FilterCriteria::SetWordRemove);
}

void CNimbrelDlg::OnTagShowChange() {
    OnTermChange(*this, *m_editTagShow, &FilterCriteria::GetTagShow, &FilterCriteria::SetTagShow);
}

void CNimbrelDlg::OnTagRemoveChange() {
    OnTermChange(*this, *m_editTagRemove, &FilterCriteria::GetTagRemove,
                 &FilterCriteria::SetTagRemove);
}

void CNimbrelDlg::OnProcessChange() {
    OnTermChange(*this, *m_editProcess, &FilterCriteria::GetProcess, &FilterCriteria::SetProcess);
}

void CNimbrelDlg::OnBookmarkOnly() {
    // The workers read the box through this copy, never the widget itself.
    m_engine.m_criteria.SetBookmarkOnly(m_chkBookmarkOnly->isChecked());
    RequestRefilter();
}

void CNimbrelDlg::OnClearLogs() {
    const bool bPaused = m_capture.SetPaused(true);
    // Excludes a running pass and a capture line being appended (the store's writer lock).
    m_engine.ClearLogs();
    m_capture.SetPaused(bPaused);
}
