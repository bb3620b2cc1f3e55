// The window's save commands.
#include "app/SaveCommands.h"

#include <QFileDialog>
#include <QFileInfo>
#include <cstring>

#include "app/LoadWaitLoop.h"
#include "app/NimbrelDlg.h"
#include "platform/PathText.h"

namespace {

// The dialog hands back the chosen type as its full text, so ChooseSaveFile recognises a type by
// comparing against these same strings.
const QString kAsSource = QStringLiteral("As the log is written (*)");
const QString kUtf8 = QStringLiteral("UTF-8 text (*)");

QString FolderOf(const WStr& path) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(PathToBytes(path.ToU16()))))
        .absolutePath();
}

}  // namespace

// Filters and bookmarks are always written as UTF-8; only for the shown lines can the user pick an
// encoding. A cancelled dialog gives an empty path, whatever the encoding says.
SaveChoice ChooseSaveFile(QWidget* parent, const QString& start, SaveKind kind) {
    if (kind != SaveKind::ShownLines) {
        const bool bFilter = kind == SaveKind::Filter;
        return {
            QFileDialog::getSaveFileName(
                parent, bFilter ? QStringLiteral("Save filter") : QStringLiteral("Save bookmarks"),
                start,
                bFilter ? QStringLiteral("Filters (*.pellucor-filter)")
                        : QStringLiteral("Bookmarks (*.bookmarks)")),
            SaveEncoding::Utf8};
    }
    // Preselects this type in the dialog. Afterwards anything but the exact UTF-8 text means the
    // source's own encoding.
    QString selected = kAsSource;
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save shown lines"),
                                                      start, kAsSource + ";;" + kUtf8, &selected);
    return {path, selected == kUtf8 ? SaveEncoding::Utf8 : SaveEncoding::AsSource};
}

// An empty note for a written save makes ShowCaptionNote put the plain caption back, which also
// clears the note of an earlier failure.
std::u16string SaveNote(const SaveOutcome& outcome) {
    switch (outcome.end) {
        case SaveEnd::Written:
            return {};
        case SaveEnd::SourceGone:
            return u"not saved: the log's file is gone";
        case SaveEnd::SourceChanged:
            return u"not saved: the log's file has changed since it was read";
        case SaveEnd::ReadFailed:
        case SaveEnd::WriteFailed:
            break;
    }
    // Only the two failures that carry a system error number get here; the other ends have
    // returned.
    const std::u16string why = WStr::FromUtf8(std::strerror(outcome.error)).ToU16();
    return (outcome.end == SaveEnd::ReadFailed ? u"not saved: cannot read the log: "
                                               : u"not saved: ") +
           why;
}

void CNimbrelDlg::OnSaveShownLines() {
    const std::optional<LogEngine::LoadedSource> loaded = m_engine.GetLoadedSource();
    // With no file read since the store was emptied, its lines are a capture's, if any.
    const WStr source = loaded ? m_engine.GetFilePath() : m_capture.CaptureFile();
    if (source.empty()) return;
    SaveRequest request;
    request.source = PathToBytes(source.ToU16());
    const std::optional<SourceStamp> now = StampOfPath(request.source);
    // A loaded file brings the stamp kept from its load. A capture's file is stamped here, before
    // the dialog opens, with an empty stamp if none can be had.
    request.stamp = loaded ? loaded->stamp : now.value_or(SourceStamp{});
    request.bGrowing = !loaded || !loaded->bWhole;
    request.codePage = m_engine.m_nCodePage;
    const SaveChoice choice = (m_chooseSaveFile ? m_chooseSaveFile : ChooseSaveFile)(
        this, FolderOf(source), SaveKind::ShownLines);
    if (choice.path.isEmpty()) return;
    request.target = QFile::encodeName(choice.path).toStdString();
    request.encoding = choice.encoding;
    // The rows are copied after the dialog closes, so a pass or capture batch that came in
    // meanwhile is included. Shown row r puts its line index in slot r, and the store's size is
    // read under the same ReadRows call so that both agree.
    m_engine.ReadRows([&] {
        const LogRows& rows = m_engine.DisplayedRows();
        request.records = m_engine.m_allLogs.GetSize();
        request.lineIndexes.resize(size_t(rows.GetSize()));
        for (int32_t row = 0; row < rows.GetSize(); ++row)
            request.lineIndexes[size_t(row)] = rows.LineIndexAt(row);
    });
    SaveOutcome outcome;
    RunLoadWhilePainting([&] { outcome = SaveShownLines(request); });
    m_logView.ShowCaptionNote(SaveNote(outcome));
}
