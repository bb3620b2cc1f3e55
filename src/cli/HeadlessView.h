#pragma once
// The window of the command-line tool: it keeps what the workers asked for and lets the
// caller wait for the end of a refilter pass, or for the rows a follower appends.
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "filter/ILogView.h"

class HeadlessView : public ILogView {
public:
    void DeleteAllItems() override {}
    void DeleteAllItemsKeepingPlace() override {}
    void RestorePlace() override {}
    void SetItemCountEx(int32_t, int) override {}
    void SetDisplayedLogs(const LogRows* rows) override {
        std::lock_guard lock(m_mutex);
        m_pDisplayed = rows;
    }
    void SelectLastRow() override {}
    void SetItemCountFollow(int32_t count) override {
        std::lock_guard lock(m_mutex);
        m_nFollowCount = count;
        m_changed.notify_all();
    }
    void SetStatusText(const WStr&) override {}
    void SetCaption(const WStr&) override {}
    void SetWaitCursor(bool) override {}
    void PostRedrawMarkers() override {}
    void PassFinished() override {
        std::lock_guard lock(m_mutex);
        ++m_nPasses;
        m_changed.notify_all();
    }
    // No window: nothing is published before a pass ends.
    int GetRowHeight() const override { return 1; }
    int GetListHeight() const override { return 0; }

    const LogRows* WaitForPass() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_nPasses > 0; });
        return m_pDisplayed;
    }

    // Ends WaitForRows: the capture ended, or the user asked to stop.
    void EndFollowing() {
        std::lock_guard lock(m_mutex);
        m_bEnded = true;
        m_changed.notify_all();
    }
    struct FollowedRows {
        const LogRows* rows;
        int32_t count;
        bool ended;
    };
    // Waits until the follower has shown more than `shown` rows, or following has ended.
    FollowedRows WaitForRows(int32_t shown) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_nFollowCount > shown || m_bEnded; });
        return {m_pDisplayed, m_nFollowCount, m_bEnded};
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const LogRows* m_pDisplayed = nullptr;
    int m_nPasses = 0;
    int32_t m_nFollowCount = 0;
    bool m_bEnded = false;
};
