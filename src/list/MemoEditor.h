#pragma once
// The log list's memo editor: a CLVEdit opened over the memo cell of a bookmarked row. It
// remembers which line the memo belongs to, so the text lands on that line whatever the
// list shows meanwhile, and it hands the text over however the edit ends (Enter, Esc or
// the focus going elsewhere); only an edit whose store went away is dropped.
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

#include "log/LogIndex.h"

class CLVEdit;
class QWidget;

class MemoEditor {
public:
    using KeepMemo = std::function<void(LineIndex line, const QString& text)>;

    // The editor is a child of `area`; when it closes with the keyboard focus, `owner`
    // takes the focus back. `keep` receives the text of an edit that is kept.
    MemoEditor(QWidget& area, QWidget& owner, KeepMemo keep);
    ~MemoEditor();
    MemoEditor(const MemoEditor&) = delete;
    MemoEditor& operator=(const MemoEditor&) = delete;

    bool IsEditing() const { return !m_edit.isNull(); }
    // Opens the editor over `cell`, in the area's coordinates, with `memo`, for line `line`;
    // an edit still open ends first and is kept.
    void Open(LineIndex line, const QRect& cell, const QString& memo);
    // Ends the edit, if one is open; its text is handed over only when bKeep.
    void Close(bool bKeep);

private:
    QWidget& m_area;
    QWidget& m_owner;
    KeepMemo m_keep;
    QPointer<CLVEdit> m_edit;
    LineIndex m_line{-1};
};
