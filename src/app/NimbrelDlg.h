#pragma once
// The main window: the log store and filter engine, the log list and every control of
// dialog 102, its start-up, tear-down and window handlers.
#include <QDialog>
#include <QIcon>
#include <atomic>
#include <map>

#include "app/MainControls.h"
#include "app/PostedLogView.h"
#include "capture/AdbCapture.h"
#include "filter/LogEngine.h"
#include "list/BarGeometry.h"
#include "list/IListOwner.h"
#include "platform/qt/PostMessage.h"
#include "platform/qt/PreTranslate.h"
#include "platform/qt/SystemMenu.h"

class QMimeData;
class QPainter;

// Asks the window to repaint its marker bars, after the events queued before it.
inline constexpr int WM_REDRAW_MARKERS = WM_USER + 2;

// Kinds of size change given to OnSize.
inline constexpr int SIZE_RESTORED = 0;
inline constexpr int SIZE_MINIMIZED = 1;
inline constexpr int SIZE_MAXIMIZED = 2;

// States given to OnActivate.
inline constexpr int WA_INACTIVE = 0;
inline constexpr int WA_ACTIVE = 1;

class CNimbrelDlg : public QDialog, public CMainControls, public IListOwner, public CPreTranslate {
    Q_OBJECT

public:
    explicit CNimbrelDlg(QWidget* parent = nullptr);
    ~CNimbrelDlg() override;

    void SetFilePath(const WStr& text) { m_engine.SetFilePath(text); }
    // Creates the controls and initialises the window, without showing it.
    void Create();
    // Create, then run the window modally until it closes.
    int DoModal();

    const CLogStore& GetLogStore() const override { return m_engine; }

    // Handlers of the event table.
    void OnSysCommand(int nId, intptr_t lParam);
    void OnPaint();
    void OnActivate(int nState, QWidget* pWndOther, bool bMinimized);
    void OnMaximizedChange(bool bMaximized);
    void OnSize(int nType, int cx, int cy);
    void OnDropFiles(const QMimeData& drop);
    bool OnHelpInfo();
    void OnDestroy();
    void OnApplyFontSize();
    // The filter controls.
    void OnLevelCheck(int nId);
    void OnWordFindChange();
    void OnWordRemoveChange();
    void OnTagShowChange();
    void OnTagRemoveChange();
    void OnBookmarkOnly();
    void OnClearLogs();
    void OnCodePageChange();
    int32_t GetSelectedCodePage() const;

    // The device list and the live capture.
    void OnUpdateDevices();
    void OnStartCapture();
    void OnPauseResume();
    void OnStopCapture();
    // Ends a live capture and waits for it; returns at once when none runs.
    void StopCapture();
    // Returns the capture buttons to idle once a capture has ended.
    void OnCaptureEnded();

    // The marker bars and the jumps to a row.
    void ComputeBarRects();
    void RedrawMarkerBars() override;
    void RedrawViewportMarks() override;
    void PaintMarkerBars();
    void PaintViewportMarks(QPainter& painter);
    // True when the press or move was on the bars and handled there.
    bool OnLButtonDown(Qt::KeyboardModifiers flags, const QPoint& point);
    bool OnMouseMove(Qt::MouseButtons buttons, const QPoint& point);
    void OnGotoLine();
    void JumpToRow(int t, bool bUpwards);
    void OnDblClkList();
    // Asks the engine for a pass; the bars lose their marks until it has ended.
    void RequestRefilter();

    QIcon m_hAppIcon;
    std::map<QString, int32_t> m_codePageMap;
    QString m_strLocaleEntry;
    bool m_bRedrawMarkers = false;

    // The marker bars, in client coordinates, and the marks the last walk of the maps found.
    QRect m_rcBookmarkBar;
    QRect m_rcErrorBar;
    BarRects m_bars;
    BarMarks m_bookmarkMarks;
    BarMarks m_errorMarks;

    // The window as the loader and the workers reach it. It comes before the engine, whose
    // worker uses it from the start and until the engine has stopped it.
    CPostedLogView m_logView;
    // The store, the filter criteria, the loader and the refilter worker.
    CLogEngine m_engine;
    // The live capture: its flags, its threads and the shell that runs adb.
    CAdbCapture m_capture;

protected:
    virtual void DoDataExchange();
    // Sees every event of the thread before its receiver; true when it consumed it.
    bool PreTranslateMessage(QObject* target, QEvent* message) override;
    virtual bool OnInitDialog();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void SetInitialChecks();
    void SetupListColumns();
    void ShowHelpText();
    void FillCodePageCombo();
    void AddCodePageEntry(int32_t nCodePage, const QString& name, int32_t nUserCodePage);
    bool IsOnBackground(const QPoint& pos) const;
    int32_t GetMarkedRowCount() const;
    void WalkMarkerMaps();
    void UpdateViewHeights();

    CSystemMenu m_sysMenu;

    // The log list's column handlers, and what the list asks of its owner.
public:
    WStr GetWordFind() const override { return m_engine.m_criteria.GetWordFind(); }
    void ToggleBookmarks(const LogRows& rows, std::span<const RowRange> ranges) override {
        m_engine.ToggleBookmarks(rows, ranges);
    }
    void SetBookmarkMemo(LineIndex line, const WStr& memo) override {
        m_engine.SetBookmarkMemo(line, memo);
    }
    void OnShowColumnCheck(int nId);
    void OnCopyColumnCheck(int nId);
};
