#pragma once
// The main window: the log store and filter engine, the log list and every control of
// dialog 102, its start-up, tear-down and window handlers.
#include <QDialog>
#include <QIcon>
#include <functional>
#include <memory>

#include "app/CodePageChoice.h"
#include "app/MainControls.h"
#include "app/MarkerBars.h"
#include "app/PostedLogView.h"
#include "app/SaveCommands.h"
#include "app/SearchBar.h"
#include "app/TermBoxes.h"
#include "app/WindowMessages.h"
#include "capture/AdbCapture.h"
#include "filter/LogEngine.h"
#include "list/IListOwner.h"
#include "platform/qt/PreTranslate.h"
#include "platform/qt/SystemMenu.h"

class CrashWindow;
class QKeyEvent;
class QMimeData;

// Kinds of size change given to OnSize.
inline constexpr int SIZE_RESTORED = 0;
inline constexpr int SIZE_MINIMIZED = 1;
inline constexpr int SIZE_MAXIMIZED = 2;

// States given to OnActivate.
inline constexpr int WA_INACTIVE = 0;
inline constexpr int WA_ACTIVE = 1;

class CNimbrelDlg : public QDialog, public MainControls, public IListOwner, public PreTranslate {
    Q_OBJECT

public:
    explicit CNimbrelDlg(QWidget* parent = nullptr);
    ~CNimbrelDlg() override;

    void SetFilePath(const WStr& text) { m_engine.SetFilePath(text); }
    // Keeps the command-line text as the path a code-page change reads again; when it names
    // a regular file, that file opens as a drop would once the window runs, and otherwise the
    // caption says why it cannot open.
    void OpenCommandLine(const WStr& text);
    // Asks for the file to open: the folder to start in, the name filters; returns the chosen
    // path, or an empty text when the user cancelled.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& folder, const QString& filters)>;
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Asks where to save; by default the desktop's file dialog.
    void SetSaveChooser(SaveChooser chooser) { m_chooseSaveFile = std::move(chooser); }
    // Creates the controls and initialises the window, without showing it.
    void Create();
    // Create, then run the window modally until it closes.
    int DoModal();

    // Asks the engine for a pass; the bars lose their marks until it has ended.
    void RequestRefilter();
    // Ends a live capture and stops its follower after the batch in hand; returns at once
    // when neither runs.
    void StopCapture();
    // The marker bars repainted at once: all of them, or the viewport strips alone.
    void RedrawMarkerBars() override { m_markerBars.RedrawMarkerBars(); }
    void RedrawViewportMarks() override { m_markerBars.RedrawViewportMarks(); }

    // The window as the loader and the workers reach it. It comes before the engine, whose
    // worker uses it from the start and until the engine has stopped it.
    PostedLogView m_logView;
    // The store, the filter criteria, the loader and the refilter worker.
    LogEngine m_engine;
    // The live capture: its flags, its threads and the shell that runs adb.
    AdbCapture m_capture;
    // The toggles and feedback of the term boxes, once the controls exist.
    std::unique_ptr<TermBoxes> m_termBoxes;
    // The search bar over the list (Ctrl+F), once the list exists.
    std::unique_ptr<SearchBar> m_searchBar;
    // The Crashes window, once opened; a child of this window, gone with it.
    CrashWindow* GetCrashWindow() const { return m_pCrashWindow; }

protected:
    virtual void DoDataExchange();
    // Sees every event of the thread before its receiver; true when it consumed it.
    bool PreTranslateMessage(QObject* target, QEvent* message) override;
    virtual bool OnInitDialog();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    // The event table calls the handlers.
    friend struct DlgEventTable;
    friend struct MarkerBarsProbe;  // tests see whether a walk of the maps is due

    // Handlers of the event table.
    void OnSysCommand(int nId, intptr_t lParam);
    void OnPaint();
    void OnActivate(int nState, QWidget* pWndOther, bool bMinimized);
    void OnMaximizedChange(bool bMaximized);
    void OnSize(int nType, int cx, int cy);
    void OnDropFiles(const QMimeData& drop);
    // Ctrl+O: the file dialog, then the chosen file opens as a drop would.
    void OnOpenFile();
    // Ctrl+S: the lines of the rows shown, written to the file the user names.
    void OnSaveShownLines();
    // Ctrl+Shift+S: the bookmarks and memos to LOGFILE.bookmarks, or where the user says when
    // the log's folder refuses it.
    void OnSaveBookmarks();
    // Those of the file beside the log just opened, on the lines that still match.
    void RestoreSavedBookmarks();
    // Ctrl+Alt+S and Ctrl+Alt+O: the filter controls' settings to a filter file, and back.
    void OnSaveFilter();
    void OnOpenFilter();
    // Sets the filter controls from a filter file; a file with a wrong line changes nothing.
    void ApplyFilterFile(const std::string& path);
    // Ctrl+Shift+F: the focus goes to the word-find edit, its text selected.
    void OnFocusFind();
    // Ctrl+F: the search bar over the list, its query selected.
    void OnOpenSearchBar();
    // Ends a live capture, then loads `path`.
    void OpenLogFile(const WStr& path);
    // Ctrl+K and the window menu: the Crashes window, opened beside this one.
    void OnShowCrashes();
    // The window's keys (Ctrl+O, Ctrl+F for the search bar, Ctrl+Shift+F, Ctrl+K, the saves),
    // from any control of the window but a memo being edited.
    bool OnWindowShortcut(QObject* target, const QKeyEvent& key);
    bool OnHelpInfo();
    void OnDestroy();
    void OnApplyFontSize();
    // The filter controls.
    void OnLevelCheck(int nId);
    void OnWordFindChange();
    void OnWordRemoveChange();
    void OnTagShowChange();
    void OnTagRemoveChange();
    void OnProcessChange();
    void OnBookmarkOnly();
    void OnClearLogs();
    void OnCodePageChange();
    // The device list and the live capture.
    void OnUpdateDevices();
    void OnStartCapture();
    void OnPauseResume();
    void OnStopCapture();
    // Returns the capture buttons to idle once a capture has ended.
    void OnCaptureEnded();
    // The marker bars and the jumps to a row.
    // True when the press or move was on the bars and handled there.
    bool OnLButtonDown(Qt::KeyboardModifiers flags, const QPoint& point);
    bool OnMouseMove(Qt::MouseButtons buttons, const QPoint& point);
    void OnGotoLine();
    void OnDblClkList();
    // The log list's column handlers.
    void OnShowColumnCheck(int nId);
    void OnCopyColumnCheck(int nId);

    // What the list asks of its owner, besides the redraws of the bars.
    const LogStore& GetLogStore() const override { return m_engine; }
    std::shared_ptr<const TermMatcher> GetWordFindMatcher() const override {
        return m_engine.m_criteria.Matcher(TermBox::WordFind);
    }
    std::u16string GetProcessNameAt(LineIndex line, int32_t pid) const override {
        return m_engine.ProcessNameAt(line.value, pid);
    }
    void ToggleBookmarks(const LogRows& rows, std::span<const RowRange> ranges) override {
        m_engine.ToggleBookmarks(rows, ranges);
    }
    void SetBookmarkMemo(LineIndex line, const WStr& memo) override {
        m_engine.SetBookmarkMemo(line, memo);
    }
    // A copy without memory says so after the caption, until a copy finds room.
    bool IsSearchMatch(int nItem) const override {
        return m_searchBar && m_searchBar->IsMatch(nItem);
    }
    void CopyEnded(bool bOutOfMemory) override {
        m_logView.ShowCaptionNote(bOutOfMemory ? u"cannot copy: out of memory" : u"");
    }

    void SetInitialChecks();
    void SetupListColumns();
    void ShowHelpText();
    void FillCodePageCombo();
    bool IsOnBackground(const QPoint& pos) const;
    void UpdateViewHeights();

    QIcon m_hAppIcon;
    CodePageChoice m_codePageChoice;
    MarkerBars m_markerBars;
    SystemMenu m_sysMenu;
    FileChooser m_chooseFile;
    CrashWindow* m_pCrashWindow = nullptr;
    SaveChooser m_chooseSaveFile;
};
