/*
 * Lets a test follow work that other threads do on the view. Calls are kept under one mutex as a
 * short name with a number, and each one kept wakes the waiting test; the displayed rows are held
 * only as the latest pointer. A "finished" call also raises the count of passes. A test notes
 * Passes() before an action and gives it to WaitForPassAfter, or waits on the recorded calls, and
 * every wait returns false when its limit runs out.
 */
#pragma once
// An ILogView that records what the workers asked of the window.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "filter/ILogView.h"
#include "filter/LogEngine.h"
#include "log/LogStore.h"

class RecordingView : public ILogView {
public:
    void DeleteAllItems() override { Record("delete", 0); }
    void DeleteAllItemsKeepingPlace() override { Record("keep", 0); }
    void RestorePlace() override { Record("restore", 0); }
    void SetItemCountEx(int32_t count, int flags) override {
        // Must come before the lock below: Record takes the same mutex, which cannot be locked
        // twice by one thread.
        Record("count", count);
        std::lock_guard lock(m_mutex);
        m_flags.push_back(flags);
    }
    void SetDisplayedLogs(const LogRows* rows) override {
        // Neither recorded nor announced, so no wait wakes for it. The rows stay owned by the
        // caller.
        std::lock_guard lock(m_mutex);
        m_pDisplayed = rows;
    }
    void SelectLastRow() override { Record("last", 0); }
    void SetItemCountFollow(int32_t count) override { Record("follow", count); }
    void SetStatusText(const WStr& text) override { Record("status:" + text.ToUtf8(), 0); }
    void SetCaption(const WStr& text) override { Record("caption:" + text.ToUtf8(), 0); }
    void SetWaitCursor(bool show) override { Record("wait", show); }
    void PostRedrawMarkers() override { Record("markers", 0); }
    void PassFinished() override { Record("finished", 0); }
    int GetRowHeight() const override { return m_nRowHeight; }
    int GetListHeight() const override { return m_nListHeight; }

    struct Call {
        std::string what;
        int64_t value;
    };
    std::vector<Call> Calls() {
        std::lock_guard lock(m_mutex);
        // Returns a copy, which the test can go through while workers keep recording.
        return m_calls;
    }
    void Forget() {
        std::lock_guard lock(m_mutex);
        // The pass count is left alone, so a number taken from Passes() before this call can still
        // be waited on.
        m_calls.clear();
        m_flags.clear();
    }
    const LogRows* Displayed() {
        std::lock_guard lock(m_mutex);
        return m_pDisplayed;
    }
    // Waits until `count` passes have ended.
    bool WaitForPasses(size_t count, std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_nPasses >= count; });
    }
    // Waits until the pass that an action caused has ended, `before` being Passes() as the
    // action began.
    bool WaitForPassAfter(size_t before, const LogEngine& engine,
                          std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] {
            // Runs with the mutex held, so the engine's check must not call a member of this view
            // that locks it.
            return engine.HasPassEndedSince(int64_t(before), int64_t(m_nPasses));
        });
    }
    // Waits until `done` holds for the calls recorded so far.
    template <typename Done>
    bool WaitForCalls(Done done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(m_mutex);
        // The condition gets the list itself, under the lock; calling Calls() from inside it would
        // deadlock.
        return m_changed.wait_for(lock, limit, [&] { return done(m_calls); });
    }
    size_t Passes() {
        std::lock_guard lock(m_mutex);
        return m_nPasses;
    }

    // Read without the lock, so a test has to set these before a worker may ask for them.
    int m_nRowHeight = 16;
    int m_nListHeight = 400;

private:
    void Record(std::string what, int64_t value) {
        std::lock_guard lock(m_mutex);
        // Counted under the same lock that adds the call, so whoever sees the new count also finds
        // its "finished" entry.
        if (what == "finished") ++m_nPasses;
        m_calls.push_back({std::move(what), value});
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Call> m_calls;
    std::vector<int> m_flags;
    const LogRows* m_pDisplayed = nullptr;
    size_t m_nPasses = 0;
};
