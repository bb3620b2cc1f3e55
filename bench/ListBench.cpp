// The log list at ten million rows: row count, scrolling, full repaints with a Find term,
// following the end while rows arrive, and the memory the list itself adds.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Stopwatch.h"
#include "filter/ILogView.h"
#include "filter/TermMatcher.h"
#include "list/IListOwner.h"
#include "list/ListViewDefs.h"
#include "list/NimbrelList.h"
#include "log/LogStore.h"

namespace {

// Stands in for the main window: it hands the list the store and whichever matcher m_wordFind
// holds at the time, and leaves the other callbacks empty so the timings carry no work of an
// owner. The list gets a raw pointer to it, so it must outlive the list; main declares it first.
class Owner final : public IListOwner {
public:
    const LogStore& GetLogStore() const override { return m_store; }
    std::shared_ptr<const TermMatcher> GetWordFindMatcher() const override { return m_wordFind; }
    std::u16string GetProcessNameAt(LineIndex, int32_t) const override { return {}; }
    void ToggleBookmarks(const LogRows&, std::span<const RowRange>) override {}
    void SetBookmarkMemo(LineIndex, const WStr&) override {}
    void RedrawMarkerBars() override {}
    void RedrawViewportMarks() override {}
    void CopyEnded(bool) override {}
    LogStore m_store;
    std::shared_ptr<const TermMatcher> m_wordFind =
        std::make_shared<const TermMatcher>(u"timeout|Wifi");
};

// Resident memory from the VmRSS line: substr(6) drops the label, and stol skips the blanks and
// stops before the unit. Gives 0 when the file or the line is absent.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

LogInfo Record(int32_t line, const std::vector<LogInfo>& kinds) {
    return kinds[size_t(line) % kinds.size()];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    constexpr int32_t kRows = 10000000;
    Owner owner;
    std::vector<LogInfo> kinds(4);
    const char16_t* levels[] = {u"D", u"I", u"W", u"E"};
    const char16_t* messages[] = {u"setWifiEnabled: true pid=2415, uid=10175",
                                  u"Request cc631e59 failed: timeout (attempt 3)",
                                  u"\tat com.example.Foo.bar(Foo.java:42)",
                                  u"DNS query timeout for firebaseinstallations.googleapis.com"};
    // Three of the four messages hold a Find word; the stack frame line holds none.
    for (size_t k = 0; k < kinds.size(); ++k) {
        kinds[k].m_strDate = u"06-19";
        kinds[k].m_strTime = u"10:12:02.884";
        kinds[k].m_strLevel = levels[k];
        kinds[k].m_strPid = u"1541";
        kinds[k].m_strTag = u"WifiService";
        kinds[k].m_strMessage = messages[k];
    }
    for (int32_t i = 0; i < kRows; ++i) owner.m_store.AppendToAll(Record(i, kinds));

    NimbrelList list;
    const char* headings[] = {"Line", "Date", "Time",     "Log LV",
                              "Pid",  "Tag",  "Bookmark", "Message"};
    const int widths[] = {50, 50, 100, 20, 50, 100, 100, 800};
    for (int i = 0; i < 8; ++i) list.InsertColumn(i, headings[i], widths[i]);
    list.resize(1400, 1000);
    list.show();
    if (!QTest::qWaitForWindowExposed(&list)) return 1;
    list.SetMainDlg(&owner);
    list.SetDisplayedLogs(&owner.m_store.m_allLogs);
    // The window's own memory (backing store, glyph caches) comes with its first paints;
    // what the rows add is measured from here.
    list.SetItemCountEx(100, 0);
    // repaint() paints at once, where update() would only queue it, so this memory is in use
    // before the first reading.
    list.viewport()->repaint();
    list.SetItemCountEx(0, 0);
    list.viewport()->repaint();
    // The ten million records are already stored here, so their memory stays out of the
    // difference.
    const long before = ResidentKb();

    std::printf("row count of %d rows: %.3f ms\n", kRows,
                Ms([&] { list.SetItemCountEx(kRows, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL); }));
    std::printf("scroll to the end: %.3f ms\n", Ms([&] { list.EnsureVisible(kRows - 1, false); }));
    std::printf("select all: %.3f ms\n",
                Ms([&] { list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED); }));
    // Clears the selection so the repaints below don't draw selected rows.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    // Times 41 repaints at scroll values 997 apart, from 0 to 39880, and returns the median.
    // Moving the scroll bar stays outside the timed part.
    auto repaints = [&](const char* what) {
        std::vector<double> paints;
        for (int i = 0; i < 41; ++i) {
            list.verticalScrollBar()->setValue((i * 997) % (kRows - 100));
            paints.push_back(Ms([&] { list.viewport()->repaint(); }));
        }
        // Once sorted, index 20 of the 41 has twenty samples on either side, and the last is the
        // worst.
        std::sort(paints.begin(), paints.end());
        std::printf("full repaint of %d rows with %s: median %.2f ms, worst %.2f ms\n",
                    list.GetCountPerPage(), what, paints[paints.size() / 2], paints.back());
        return paints[paints.size() / 2];
    };
    const double terms = repaints("Find terms");
    // The same words found by a regular expression, highlighted match by match.
    owner.m_wordFind = std::make_shared<const TermMatcher>(
        WStr(u"time(out)?|Wifi\\w*"), MatchMode{.bRegex = true}, MatchScope::Part);
    const double pattern = repaints("a Find pattern");
    std::printf("  pattern / terms: %.2f (goal: at most 1.5)\n", pattern / terms);
    owner.m_wordFind = std::make_shared<const TermMatcher>(u"timeout|Wifi");

    // A capture batch: 100 more rows, the view following the last one.
    std::vector<double> follows;
    for (int batch = 0; batch < 20; ++batch) {
        // Each sample covers the appends as well as the list's work.
        follows.push_back(Ms([&] {
            for (int i = 0; i < 100; ++i) {
                // The store's size is the next line number, so the cycle of kinds carries on where
                // the fill stopped.
                const int32_t line = owner.m_store.m_allLogs.GetSize();
                owner.m_store.AppendToAll(Record(line, kinds));
            }
            const int count = owner.m_store.m_allLogs.GetSize();
            // The count grows before the last row is selected and scrolled to, since that row lies
            // beyond the old count.
            list.SetItemCountEx(count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
            // Row -1 stands for every row; without this, the last row of each earlier batch would
            // stay selected.
            list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
            list.SetItemState(count - 1, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
            list.EnsureVisible(count - 1, false);
        }));
    }
    // With 20 samples, index 10 is the upper of the two middle values.
    std::sort(follows.begin(), follows.end());
    std::printf(
        "append 100 rows and follow the end: median %.3f ms, worst %.3f ms (painting "
        "follows in the next repaint)\n",
        follows[follows.size() / 2], follows.back());
    std::printf(
        "memory the list added for its %d rows (count, selection, scrolling, paints): "
        "%ld KB\n",
        kRows, ResidentKb() - before);
    return 0;
}
