#include "app/CodePageChoice.h"

#include <QComboBox>

#include "capture/AdbCapture.h"
#include "filter/LogEngine.h"
#include "platform/CodePage.h"
#include "platform/qt/ComboBox.h"

namespace {

// The user's code page and the system's are one here: both are the code set of the locale.
int32_t GetUserAnsiCodePage() {
    return GetACP();
}

}  // namespace

void CodePageChoice::FillCodePageCombo(QComboBox& combo) {
    m_combo = &combo;
    const int32_t nUserCodePage = GetUserAnsiCodePage();
    AddCodePageEntry(kCodePageKorean, QStringLiteral("Korean"), nUserCodePage);
    AddCodePageEntry(kCodePageUtf8, QStringLiteral("UTF-8"), nUserCodePage);
    if (m_strLocaleEntry.isEmpty())
        AddCodePageEntry(nUserCodePage, QStringLiteral("Unknown"), nUserCodePage);
    combo.setCurrentIndex(ComboFindString(combo, QStringLiteral("UTF-8")));
    m_engine.m_nCodePage = kCodePageUtf8;
}

void CodePageChoice::AddCodePageEntry(int32_t nCodePage, const QString& name,
                                      int32_t nUserCodePage) {
    QString text = name + QStringLiteral(" - ") + QString::number(nCodePage);
    if (nCodePage == nUserCodePage) {
        text += QStringLiteral(" (this locale)");
        m_strLocaleEntry = text;
    }
    m_codePageMap[text] = nCodePage;
    ComboAddString(*m_combo, text);
}

int32_t CodePageChoice::GetSelectedCodePage() const {
    if (m_combo->currentIndex() >= 0) {
        const auto entry = m_codePageMap.find(m_combo->currentText());
        if (entry != m_codePageMap.end()) return entry->second;
    }
    return GetUserAnsiCodePage();
}

void CodePageChoice::OnCodePageChange() {
    m_engine.m_nCodePage = GetSelectedCodePage();
    // A capture's file was opened with the old code page; its lines stay as they were read.
    const bool bCaptureActive = m_capture.IsActive();
    m_capture.EndCapture();
    if (bCaptureActive) return;
    // Reads the file loaded last again; before any load this is the command-line text,
    // which loads that file when it names one and otherwise leaves the list empty.
    m_engine.LoadLogFile(m_engine.GetFilePath());
}
