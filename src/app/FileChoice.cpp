// What the window shows from a saved file: the command line, a dropped file, the open dialog,
// and the code page a file is read with.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/NimbrelDlg.h"
#include "filter/CaptionNote.h"
#include "filter/FilterFile.h"
#include "list/NimbrelList.h"
#include "platform/PathText.h"

namespace {

// Logs first, then the archives a log is shared in; the second entry shows every file.
const QString kOpenFilters =
    QStringLiteral("Logs and archives (*.txt *.log *.gz *.xz *.zst *.bz2 *.zip);;All files (*)");

bool IsRegularFile(const WStr& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(PathToBytes(path.ToU16()), error);
}

// Why `path` is no file that opens for reading; no error when it is one.
std::error_code OpenError(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return error;
    if (std::filesystem::is_directory(status))
        return std::make_error_code(std::errc::is_a_directory);
    if (!std::filesystem::is_regular_file(status))
        return std::make_error_code(std::errc::invalid_argument);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {errno, std::system_category()};
    ::close(fd);
    return {};
}

}  // namespace

void CNimbrelDlg::OpenCommandLine(const WStr& text) {
    SetFilePath(text);
    if (text.empty()) return;
    if (const std::error_code error = OpenError(PathToBytes(text.ToU16()))) {
        // The help stays, and the caption tells why the file named did not open.
        m_logView.SetCaption(
            CaptionWithNote(text, u"cannot open: " + WStr::FromUtf8(error.message()).ToU16()));
        return;
    }
    // Queued: it runs once the modal loop has shown the window, so the load paints there.
    QMetaObject::invokeMethod(
        this, [this, text] { OpenLogFile(text); }, Qt::QueuedConnection);
}

void CNimbrelDlg::OpenLogFile(const WStr& path) {
    StopCapture();
    if (m_engine.LoadLogFile(path).opened) RestoreSavedBookmarks();
}

void CNimbrelDlg::OnDropFiles(const QMimeData& drop) {
    const QList<QUrl> urls = drop.urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    // The path's bytes as the drop carried them: decoding it as a QString would replace
    // the bytes of a name that is not UTF-8, and then open another file or none.
    const QByteArray path =
        QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1());
    const std::string_view bytes(path.constData(), size_t(path.size()));
    // A filter file sets the filter; the log shown stays.
    if (IsFilterFile(bytes))
        ApplyFilterFile(std::string(bytes));
    else
        OpenLogFile(PathFromBytes(bytes));
}

void CNimbrelDlg::OnOpenFile() {
    const WStr last = m_engine.GetFilePath();
    const QString folder =
        IsRegularFile(last)
            ? QFileInfo(QFile::decodeName(QByteArray::fromStdString(PathToBytes(last.ToU16()))))
                  .absolutePath()
            : QDir::currentPath();
    const FileChooser choose =
        m_chooseFile ? m_chooseFile
                     : [](QWidget* parent, const QString& start, const QString& filters) {
                           return QFileDialog::getOpenFileName(parent, QString(), start, filters);
                       };
    const QString chosen = choose(this, folder, kOpenFilters);
    if (chosen.isEmpty()) return;
    const QByteArray path = QFile::encodeName(chosen);
    OpenLogFile(PathFromBytes(std::string_view(path.constData(), size_t(path.size()))));
}

void CNimbrelDlg::OnOpenSearchBar() {
    if (m_searchBar) m_searchBar->Open();
}

void CNimbrelDlg::OnFocusFind() {
    m_editWordFind->setFocus(Qt::ShortcutFocusReason);
    m_editWordFind->selectAll();
}

bool CNimbrelDlg::OnWindowShortcut(QObject* target, const QKeyEvent& key) {
    void (CNimbrelDlg::*command)() = nullptr;
    if (key.modifiers() == Qt::ControlModifier && key.key() == Qt::Key_O)
        command = &CNimbrelDlg::OnOpenFile;
    else if (key.modifiers() == Qt::ControlModifier && key.key() == Qt::Key_F)
        command = &CNimbrelDlg::OnOpenSearchBar;
    else if (key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && key.key() == Qt::Key_F)
        command = &CNimbrelDlg::OnFocusFind;
    else if (key.modifiers() == Qt::ControlModifier && key.key() == Qt::Key_K)
        command = &CNimbrelDlg::OnShowCrashes;
    else if (key.modifiers() == Qt::ControlModifier && key.key() == Qt::Key_S)
        command = &CNimbrelDlg::OnSaveShownLines;
    else if (key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && key.key() == Qt::Key_S)
        command = &CNimbrelDlg::OnSaveBookmarks;
    else if (key.modifiers() == (Qt::ControlModifier | Qt::AltModifier) && key.key() == Qt::Key_S)
        command = &CNimbrelDlg::OnSaveFilter;
    else if (key.modifiers() == (Qt::ControlModifier | Qt::AltModifier) && key.key() == Qt::Key_O)
        command = &CNimbrelDlg::OnOpenFilter;
    if (!command) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget || (widget != this && !isAncestorOf(widget))) return false;
    // A memo being typed keeps its keys.
    if (m_list && m_list->IsEditing()) return false;
    (this->*command)();
    return true;
}

void CNimbrelDlg::FillCodePageCombo() {
    m_codePageChoice.FillCodePageCombo(*m_comboCodePage);
}

void CNimbrelDlg::OnCodePageChange() {
    m_codePageChoice.OnCodePageChange();
}
