// What the window shows from a saved file: a dropped file, and the code page it is read with.
#include <QComboBox>
#include <QMimeData>
#include <QUrl>

#include "app/NimbrelDlg.h"
#include "platform/CodePage.h"
#include "platform/PathText.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/QtText.h"

void CNimbrelDlg::OnDropFiles(const QMimeData& drop) {
    const QList<QUrl> urls = drop.urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    StopCapture();
    // The path's bytes as the drop carried them: decoding it as a QString would replace
    // the bytes of a name that is not UTF-8, and then open another file or none.
    const QByteArray path =
        QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1());
    m_engine.LoadLogFile(PathFromBytes(std::string_view(path.constData(), size_t(path.size()))));
}

namespace {

// The user's code page and the system's are one here: both are the code set of the locale.
int32_t GetUserAnsiCodePage() {
    return GetACP();
}

}  // namespace

void CNimbrelDlg::FillCodePageCombo() {
    const int32_t nUserCodePage = GetUserAnsiCodePage();
    AddCodePageEntry(kCodePageKorean, QStringLiteral("Korean"), nUserCodePage);
    AddCodePageEntry(kCodePageUtf8, QStringLiteral("UTF-8"), nUserCodePage);
    if (m_strLocaleEntry.isEmpty())
        AddCodePageEntry(nUserCodePage, QStringLiteral("Unknown"), nUserCodePage);
    m_comboCodePage->setCurrentIndex(ComboFindString(*m_comboCodePage, QStringLiteral("UTF-8")));
    m_engine.m_nCodePage = kCodePageUtf8;
}

void CNimbrelDlg::AddCodePageEntry(int32_t nCodePage, const QString& name, int32_t nUserCodePage) {
    QString text = name + QStringLiteral(" - ") + QString::number(nCodePage);
    if (nCodePage == nUserCodePage) {
        text += QStringLiteral(" (this locale)");
        m_strLocaleEntry = text;
    }
    m_codePageMap[text] = nCodePage;
    ComboAddString(*m_comboCodePage, text);
}

int32_t CNimbrelDlg::GetSelectedCodePage() const {
    if (m_comboCodePage->currentIndex() >= 0) {
        const auto entry = m_codePageMap.find(m_comboCodePage->currentText());
        if (entry != m_codePageMap.end()) return entry->second;
    }
    return GetUserAnsiCodePage();
}

void CNimbrelDlg::OnCodePageChange() {
    m_engine.m_nCodePage = GetSelectedCodePage();
    // A capture's file was opened with the old code page; its lines stay as they were read.
    if (m_capture.m_bCaptureActive) {
        StopCapture();
        return;
    }
    // Reads the file loaded last again; before any load this is the command-line text,
    // which loads that file when it names one and otherwise leaves the list empty.
    m_engine.LoadLogFile(m_engine.GetFilePath());
}
