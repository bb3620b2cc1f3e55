#pragma once
// A shown log list over rows that exist only as a count: each row shows one of a few
// records, and every read is counted, so a test sees which rows were read.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "filter/ILogView.h"
#include "filter/TermMatcher.h"
#include "list/IListOwner.h"
#include "list/NimbrelList.h"
#include "log/LogStore.h"

class CountingRows final : public LogRows {
public:
    int32_t GetSize() const noexcept override { return m_nSize; }
    const LogInfo& At(int32_t index) const noexcept override {
        ++m_nReads;
        m_nLowest = std::min(m_nLowest.load(), index);
        m_nHighest = std::max(m_nHighest.load(), index);
        return m_records[size_t(index) % m_records.size()];
    }
    int32_t LineIndexAt(int32_t index) const noexcept override { return index; }

    void ResetReads() {
        m_nReads = 0;
        m_nLowest = INT32_MAX;
        m_nHighest = -1;
    }

    int32_t m_nSize = 1000000;
    std::vector<LogInfo> m_records = std::vector<LogInfo>(1);
    mutable std::atomic<int> m_nReads{0};
    mutable std::atomic<int32_t> m_nLowest{INT32_MAX};
    mutable std::atomic<int32_t> m_nHighest{-1};
};

class StoreOwner final : public IListOwner {
public:
    const LogStore& GetLogStore() const override { return m_store; }
    std::shared_ptr<const TermMatcher> GetWordFindMatcher() const override {
        return std::make_shared<const TermMatcher>(m_strWordFind, MatchMode(), MatchScope::Part);
    }
    std::u16string GetProcessNameAt(LineIndex line, int32_t pid) const override {
        const auto name = m_processNames.find({line.value, pid});
        return name == m_processNames.end() ? std::u16string() : name->second;
    }
    void ToggleBookmarks(const LogRows& rows, std::span<const RowRange> ranges) override {
        m_store.ToggleRecordBookmarks(rows, ranges, &rows != &m_store.m_allLogs);
    }
    void SetBookmarkMemo(LineIndex line, const WStr& memo) override {
        m_store.SetRecordMemo(line, memo);
    }
    void RedrawMarkerBars() override { ++m_nMarkerRedraws; }
    void RedrawViewportMarks() override {}
    void CopyEnded(bool) override {}

    LogStore m_store;
    int m_nMarkerRedraws = 0;
    WStr m_strWordFind;
    // By line index and PID.
    std::map<std::pair<int32_t, int32_t>, std::u16string> m_processNames;
};

// Eight columns of 60 pixels, all shown, in a 600 x 300 list.
class ListFixture : public ::testing::Test {
protected:
    static constexpr int kColumnWidth = 60;

    void SetUp() override {
        for (int i = 0; i < 8; ++i) list.InsertColumn(i, QString::number(i), kColumnWidth);
        list.resize(600, 300);
        list.show();
        if (!QTest::qWaitForWindowExposed(&list)) qFatal("the list never showed");
        list.SetMainDlg(&owner);
        list.SetDisplayedLogs(&rows);
        rows.m_records[0].m_strMessage = u"hello";
    }

    QHeaderView& Header() const { return *list.GetHeaderCtrl(); }
    // The middle of row nItem, as a point of the viewport, where mouse events go.
    QPoint RowPoint(int nItem, int x = 30) const {
        const int h = list.GetRowHeight();
        return {x, (nItem - list.GetTopIndex()) * h + h / 2};
    }

    StoreOwner owner;
    CountingRows rows;
    NimbrelList list;
};
