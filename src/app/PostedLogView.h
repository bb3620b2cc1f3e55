#pragma once
// The window as the loader and the workers see it. Every request is queued to the
// user-interface thread and carried out there in call order; no caller ever waits for that
// thread. What the workers read of the window are mirrors that the user-interface thread
// keeps current.
#include <QObject>
#include <atomic>
#include <functional>
#include <string_view>

#include "filter/ILogView.h"

class MarkerBars;
class NimbrelList;
class QLabel;
class QWidget;

class PostedLogView final : public ILogView {
public:
    // Requests are queued to `window` and dropped with it.
    explicit PostedLogView(QWidget& window) : m_window(window) {}

    // User-interface thread, once the controls exist and before any worker starts.
    void Attach(NimbrelList& list, QLabel& status, MarkerBars& bars);

    void DeleteAllItems() override;
    void DeleteAllItemsKeepingPlace() override;
    void RestorePlace() override;
    void SetItemCountEx(int32_t count, int flags) override;
    void SetDisplayedLogs(const LogRows* rows) override;
    void SelectLastRow() override;
    void SetItemCountFollow(int32_t count) override;
    void SetStatusText(const WStr& text) override;
    void SetCaption(const WStr& text) override;
    void SetWaitCursor(bool show) override;
    void PostRedrawMarkers() override;
    void PassFinished() override;

    int GetRowHeight() const override { return m_nRowHeight.load(std::memory_order_relaxed); }
    int GetListHeight() const override { return m_nListHeight.load(std::memory_order_relaxed); }
    // User-interface thread: after the list moved or changed its font.
    void UpdateHeights(int rowHeight, int listHeight);

    // User-interface thread: the caption last set, with `note` after it (CaptionNote.h) until
    // the caption is set again; an empty note shows the caption alone.
    void ShowCaptionNote(std::u16string_view note);
    // User-interface thread: `call` runs there after each pass whose end reaches the window.
    void OnPassFinished(std::function<void()> call) { m_passFinished = std::move(call); }

    // User-interface thread: the refilter passes whose end has reached the window.
    int GetPassesFinished() const { return m_nPassesFinished; }
    // User-interface thread: true while a capture batch scrolls the list to its new end.
    bool IsFollowingEnd() const { return m_bFollowingEnd; }

private:
    template <typename Call>
    void Post(Call&& call);
    // Posts the deletion of every row, keeping the list's place or not. From the moment it is
    // posted until the list has carried it out, the store may already hold other rows than
    // those the list shows.
    void PostDeletion(bool bKeepPlace);
    // The caption says whether a capture's rows carry the view along, or wait for End.
    void ShowFollowPaused(bool bPaused);

    QWidget& m_window;
    NimbrelList* m_list = nullptr;
    QLabel* m_status = nullptr;
    MarkerBars* m_bars = nullptr;
    std::atomic<int> m_nRowHeight{1};
    std::atomic<int> m_nListHeight{0};
    // Deletions posted and not yet carried out.
    std::atomic<int> m_nDeletionsPending{0};
    bool m_bWaitCursor = false;            // user-interface thread only
    int m_nPassesFinished = 0;             // user-interface thread only
    std::function<void()> m_passFinished;  // user-interface thread only
    bool m_bFollowingEnd = false;          // user-interface thread only
    bool m_bFollowPausedShown = false;     // user-interface thread only
    WStr m_strCaption;                     // user-interface thread only
};
