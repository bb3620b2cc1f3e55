#pragma once
// The window as the loader and the refilter worker see it. Every request is queued to the
// user-interface thread and carried out there in call order; no caller ever waits for that
// thread. The heights the workers read are copies the user-interface thread keeps current.
#include <atomic>

#include "filter/ILogView.h"

class CNimbrelDlg;

class CPostedLogView final : public ILogView {
public:
    explicit CPostedLogView(CNimbrelDlg& dlg) : m_dlg(dlg) {}

    void DeleteAllItems() override;
    void SetItemCountEx(int32_t count, int flags) override;
    void SetDisplayedLogs(const LogRows* rows) override;
    void SelectLastRow() override;
    void SetStatusText(const WStr& text) override;
    void SetCaption(const WStr& text) override;
    void SetWaitCursor(bool show) override;
    void PostRedrawMarkers() override;

    int GetRowHeight() const override { return m_nRowHeight.load(std::memory_order_relaxed); }
    int GetListHeight() const override { return m_nListHeight.load(std::memory_order_relaxed); }
    // User-interface thread: after the list moved or changed its font.
    void UpdateHeights(int rowHeight, int listHeight);

private:
    template <typename Call>
    void Post(Call&& call);

    CNimbrelDlg& m_dlg;
    std::atomic<int> m_nRowHeight{1};
    std::atomic<int> m_nListHeight{0};
    bool m_bWaitCursor = false;  // user-interface thread only
};
