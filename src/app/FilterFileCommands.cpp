// Filter files in the window: saved from the filter controls, opened or dropped onto them.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/NimbrelDlg.h"
#include "filter/FilterFile.h"
#include "platform/AtomicFile.h"
#include "platform/PathText.h"
#include "platform/qt/QtText.h"

namespace {

const QString kFilterFiles = QStringLiteral("Filters (*.pellucor-filter);;All files (*)");

std::u16string Utf16(std::string_view utf8) {
    return WStr::FromUtf8(utf8).ToU16();
}

}  // namespace

// Writes the filter now held in the criteria. The steps are chained with &&, so a failed create or
// write never reaches the commit, and whichever step fails, the caption shows the error the file
// object reports.
void CNimbrelDlg::OnSaveFilter() {
    const SaveChoice choice =
        (m_chooseSaveFile ? m_chooseSaveFile : ChooseSaveFile)(this, QString(), SaveKind::Filter);
    if (choice.path.isEmpty()) return;
    std::string path = QFile::encodeName(choice.path).toStdString();
    // The extension goes on only when the name does not already pass as a filter file.
    if (!IsFilterFile(path)) path += kFilterFileExtension;
    AtomicFile file;
    if (file.Create(path) && file.Write(FormatFilterFile(SettingsOf(m_engine.m_criteria))) &&
        file.Commit()) {
        m_logView.ShowCaptionNote(u"");
        return;
    }
    m_logView.ShowCaptionNote(u"filter not saved: " + Utf16(std::strerror(file.GetError())));
}

void CNimbrelDlg::OnOpenFilter() {
    const FileChooser choose =
        m_chooseFile ? m_chooseFile
                     : [](QWidget* parent, const QString& start, const QString& filters) {
                           return QFileDialog::getOpenFileName(parent, QString(), start, filters);
                       };
    const QString chosen = choose(this, QString(), kFilterFiles);
    // A cancelled dialog gives an empty path and leaves the filter as it is.
    if (!chosen.isEmpty()) ApplyFilterFile(QFile::encodeName(chosen).toStdString());
}

// Both failure checks return before the criteria or a control is touched, so an unreadable or
// malformed file leaves the current filter whole. After that the order matters: criteria first,
// then controls, then one request for a pass.
void CNimbrelDlg::ApplyFilterFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_logView.ShowCaptionNote(u"filter not applied: cannot read " +
                                  PathFromBytes(path).ToU16());
        return;
    }
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const ParsedFilter parsed = ParseFilterFile(text);
    if (!parsed.settings) {
        m_logView.ShowCaptionNote(u"filter not applied: line " +
                                  Utf16(std::to_string(parsed.errorLine)) + u": " +
                                  Utf16(parsed.error));
        return;
    }
    const FilterSettings& settings = *parsed.settings;
    ApplySettings(settings, m_engine.m_criteria);
    // The controls show what the criteria now hold; their handlers, which the edits and the
    // toggles call, find the criteria set already.
    const std::pair<QCheckBox*, int32_t> levels[] = {{m_chkVerbose, kLevelVerbose.bit},
                                                     {m_chkDebug, kLevelDebug.bit},
                                                     {m_chkInfo, kLevelInfo.bit},
                                                     {m_chkWarn, kLevelWarn.bit},
                                                     {m_chkError, kLevelError.bit}};
    // Each box follows its own bit: a mask holding only the warn bit checks m_chkWarn and unchecks
    // the other four.
    for (const auto& [box, bit] : levels) box->setChecked(settings.levelMask & bit);
    m_chkBookmarkOnly->setChecked(settings.bBookmarkOnly);
    const std::pair<TermBox, QLineEdit*> edits[] = {{TermBox::WordFind, m_editWordFind},
                                                    {TermBox::WordRemove, m_editWordRemove},
                                                    {TermBox::TagShow, m_editTagShow},
                                                    {TermBox::TagRemove, m_editTagRemove},
                                                    {TermBox::Process, m_editProcess}};
    for (const auto& [box, edit] : edits) {
        const FilterTerm& term = settings.Term(box);
        m_termBoxes->IgnoreCaseToggle(box)->setChecked(term.mode.bIgnoreCase);
        m_termBoxes->RegexToggle(box)->setChecked(term.mode.bRegex);
        // The two toggles change one after the other, so a handler reading both in between would
        // see one new and one old state. Setting the mode after them leaves the file's own pair in
        // the criteria, before the text changes.
        m_engine.m_criteria.SetMode(box, term.mode);
        edit->setText(ToQString(WStr(term.text)));
    }
    // Needed here because OnTermChange returns before its own ShowFeedback and RequestRefilter
    // when the text equals the stored one, as it does after ApplySettings.
    m_termBoxes->ShowFeedback();
    RequestRefilter();
    std::u16string note;
    // Unknown keys do not stop the filter from applying. Keys a and b give "unknown keys ignored:
    // a, b"; with none, the note passed on is empty.
    for (const std::string& key : parsed.unknownKeys)
        note += (note.empty() ? u"unknown keys ignored: " : u", ") + Utf16(key);
    m_logView.ShowCaptionNote(note);
}
