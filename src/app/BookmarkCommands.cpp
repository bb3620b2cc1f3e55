// The bookmarks file beside the log: saved on request, restored when the log opens.
#include <QFile>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/NimbrelDlg.h"
#include "log/BookmarkFile.h"
#include "platform/AtomicFile.h"
#include "platform/PathText.h"

namespace {

bool WriteWhole(const std::string& path, const std::string& text, int& error) {
    AtomicFile file;
    // The chain stops at the first step that fails, so Commit runs only after the whole text was
    // written.
    const bool written = file.Create(path) && file.Write(text) && file.Commit();
    error = file.GetError();
    return written;
}

// "1 line is", "2 lines are".
std::u16string Count(int64_t count, std::u16string_view one, std::u16string_view many) {
    return WStr::FromUtf8(std::to_string(count)).ToU16() + u" " +
           std::u16string(count == 1 ? one : many);
}

}  // namespace

void CNimbrelDlg::OnSaveBookmarks() {
    // A capture's lines have no file beside which their bookmarks would come back.
    if (!m_engine.GetLoadedSource()) return;
    const std::string log = PathToBytes(m_engine.GetFilePath().ToU16());
    const std::string text = FormatBookmarks(CollectBookmarks(m_engine));
    int error = 0;
    if (WriteWhole(BookmarksPathOf(log), text, error)) {
        m_logView.ShowCaptionNote(u"");
        return;
    }
    // Only a refusal to write in that folder leads to the question; another error, such as a full
    // disk, goes straight to the caption. m_chooseSaveFile, when set, takes the place of
    // ChooseSaveFile.
    if (error == EACCES || error == EROFS || error == EPERM) {
        // The log's folder is not the user's: the file goes where the user says.
        const SaveChoice choice = (m_chooseSaveFile ? m_chooseSaveFile : ChooseSaveFile)(
            this, QFile::decodeName(QByteArray::fromStdString(log)) + ".bookmarks",
            SaveKind::Bookmarks);
        if (choice.path.isEmpty()) return;
        // The second attempt overwrites `error`, so the note below tells why the chosen place
        // failed. RestoreSavedBookmarks looks only beside the log and does not find a file saved
        // elsewhere.
        if (WriteWhole(QFile::encodeName(choice.path).toStdString(), text, error)) {
            m_logView.ShowCaptionNote(u"");
            return;
        }
    }
    m_logView.ShowCaptionNote(u"bookmarks not saved: " +
                              WStr::FromUtf8(std::strerror(error)).ToU16());
}

void CNimbrelDlg::RestoreSavedBookmarks() {
    std::ifstream in(BookmarksPathOf(PathToBytes(m_engine.GetFilePath().ToU16())),
                     std::ios::binary);
    // A file that is missing or cannot be opened ends the restore without a note.
    if (!in) return;
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const ParsedBookmarks parsed = ParseBookmarks(text);
    int64_t unmatched = 0;
    m_engine.WriteStore(
        [&](LogStore& store) { unmatched = RestoreBookmarks(store, parsed.bookmarks); });
    // A new pass is asked for only when at least one bookmark found its line: of 5 parsed with 2
    // unmatched, 3 did.
    if (parsed.bookmarks.size() > size_t(unmatched)) RequestRefilter();
    std::u16string note;
    if (unmatched > 0)
        note = Count(unmatched, u"bookmark no longer matches", u"bookmarks no longer match");
    // Both problems share one note, as in "2 bookmarks no longer match; 1 line of the bookmarks
    // file is damaged".
    if (parsed.damaged > 0) {
        if (!note.empty()) note += u"; ";
        note += Count(parsed.damaged, u"line of the bookmarks file is damaged",
                      u"lines of the bookmarks file are damaged");
    }
    if (!note.empty()) m_logView.ShowCaptionNote(note);
}
