// What the window shows from a saved file: a dropped file, and the code page it is read with.
#include <QMimeData>
#include <QUrl>

#include "app/NimbrelDlg.h"
#include "platform/PathText.h"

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

void CNimbrelDlg::FillCodePageCombo() {
    m_codePageChoice.FillCodePageCombo(*m_comboCodePage);
}

void CNimbrelDlg::OnCodePageChange() {
    m_codePageChoice.OnCodePageChange();
}
