#pragma once
// The window of the pass benchmarks: 40 rows that note when the first rows and the end of a
// pass arrive, and let the caller wait for passes.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "filter/ILogView.h"

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A window of 40 rows that notes when the first rows and the end of a pass arrive.
class TimingView : public ILogView {
public:
    void DeleteAllItems() override {}
    void DeleteAllItemsKeepingPlace() override {}
    void RestorePlace() override {}
    void SetItemCountEx(int32_t count, int) override {
        std::lock_guard lock(m_mutex);
        if (count > 0 && m_firstRows == Clock::time_point{}) m_firstRows = Clock::now();
        m_nCount = count;
    }
    void SetDisplayedLogs(const LogRows* rows) override { m_pRows = rows; }
    void SelectLastRow() override {}
    void SetItemCountFollow(int32_t) override {}
    void SetStatusText(const WStr& text) override {
        if (text != u"Parsing...") return;
        std::lock_guard lock(m_mutex);
        ++m_nMatchingStarts;
        m_changed.notify_all();
    }
    void SetCaption(const WStr&) override {}
    void SetWaitCursor(bool) override {}
    void PostRedrawMarkers() override {}
    void PassFinished() override {
        std::lock_guard lock(m_mutex);
        m_passEnd = Clock::now();
        ++m_nPasses;
        m_changed.notify_all();
    }
    int GetRowHeight() const override { return 16; }
    int GetListHeight() const override { return 40 * 16; }

    void Reset() {
        std::lock_guard lock(m_mutex);
        m_firstRows = m_passEnd = {};
    }
    void WaitPasses(int count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_nPasses >= count; });
    }
    int Passes() {
        std::lock_guard lock(m_mutex);
        return m_nPasses;
    }
    // A filtered pass says "Parsing..." as it starts matching.
    int MatchingStarts() {
        std::lock_guard lock(m_mutex);
        return m_nMatchingStarts;
    }
    void WaitMatchingStarts(int count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_nMatchingStarts >= count; });
    }
    Clock::time_point FirstRows() {
        std::lock_guard lock(m_mutex);
        return m_firstRows;
    }
    Clock::time_point PassEnd() {
        std::lock_guard lock(m_mutex);
        return m_passEnd;
    }
    int32_t Count() {
        std::lock_guard lock(m_mutex);
        return m_nCount;
    }
    std::atomic<const LogRows*> m_pRows{nullptr};

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Clock::time_point m_firstRows, m_passEnd;
    int32_t m_nCount = 0;
    int m_nPasses = 0;
    int m_nMatchingStarts = 0;
};
