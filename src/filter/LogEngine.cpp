#include "filter/LogEngine.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>
#include <string>

#include "filter/CaptionNote.h"
#include "filter/PassMatcher.h"
#include "log/CStdioFileEx.h"
#include "log/LineNumber.h"
#include "log/LogLoader.h"
#include "log/LogParser.h"
#include "platform/MallocArenas.h"
#include "platform/PathText.h"
#include "platform/ThreadName.h"
#include "platform/UsableCpus.h"

namespace {

const WStr& TextParsing() {
    static const WStr text(u"Parsing...");
    return text;
}
const WStr& TextComplete() {
    static const WStr text(u"Complete");
    return text;
}
const WStr& TextCompleteOutOfMemory() {
    static const WStr text(u"Complete (out of memory)");
    return text;
}
const WStr& TextCompleteNoSuchProcess() {
    static const WStr text(u"Complete (no such process)");
    return text;
}
const WStr& TextCompleteReadError() {
    static const WStr text(u"Complete (read error)");
    return text;
}

constexpr int kCountFlags = LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL;

// A zip's caption also names the member shown, since the zip holds others.
WStr CaptionOf(const WStr& path, const std::string& member) {
    return member.empty() ? path : CaptionWithNote(path, PathFromBytes(member).ToU16());
}

// A load Esc cut short: the line it ended at, that is the last one kept.
WStr StoppedCaption(const WStr& caption, int32_t lastLine) {
    const LineNumberText number = FormatLineNumber(lastLine);
    std::u16string note(u"stopped at line ");
    note.append(number.View().begin(), number.View().end());
    return CaptionWithNote(caption, note);
}

}  // namespace

LogEngine::LogEngine(ILogView& view)
    : m_nHelperThreads(std::max(0, UsableCpus() - 1)), m_view(view) {
    // Before the pass helpers start, so that their arenas are bounded too.
    BoundMallocArenas();
}

LogEngine::~LogEngine() {
    StopRefilterThread();
}

void LogEngine::StartRefilterThread() {
    if (m_hRefilterThread.joinable()) return;
    m_bRefilterRun = true;
    m_hRefilterThread = std::thread([this] { RefilterThread(); });
}

void LogEngine::StopRefilterThread() {
    if (!m_hRefilterThread.joinable()) return;
    m_bRefilterRun = false;
    m_refilterEvent.Set();
    // The worker never waits for the caller's thread, so joining cannot deadlock.
    m_hRefilterThread.join();
}

void LogEngine::RequestRefilter() {
    m_nRefilterState = REFILTER_REQUESTED;
    m_refilterEvent.Set();
}

void LogEngine::RefilterThread() {
    NameThisThread("refilter");
    while (m_bRefilterRun) {
        m_refilterEvent.Wait();
        if (!m_bRefilterRun) break;
        RunPass();
    }
}

void LogEngine::RunPass() {
    m_nRefilterState = REFILTER_RUNNING;
    bool outOfMemory = false;
    bool noSuchProcess = false;
    {
        std::lock_guard lock(m_logLock);
        const int32_t n = m_allLogs.GetSize();
        const int rowHeight = m_view.GetRowHeight();
        const int listHeight = m_view.GetListHeight();
        m_view.DeleteAllItemsKeepingPlace();
        ResetShown();
        FilterSnapshot criteria = m_criteria.Snapshot();
        // The boxes' feedback counts the lines of this pass that their patterns gave up on.
        criteria.ForgetCostly();
        criteria.ResolveProcesses(m_processNames);
        criteria.BindQuery(m_processNames, &m_crashes, &m_allLogs, n);
        noSuchProcess = criteria.FindsNoProcess();
        const bool filtered = criteria.IsFilterActive();
        const LogRows& rows = DisplayedRows(filtered);
        if (filtered) {
            m_view.SetStatusText(TextParsing());
            const PassMatcher matcher(m_allLogs, criteria, [this] { return IsSuperseded(); });
            try {
                const PassMatcher::OnRun showRun = [&](const ShownRun& run) {
                    const int32_t before = m_shownLogs.GetSize();
                    const int32_t shown = AppendToShown(run);
                    // The first screenful appears match by match; later matches only with
                    // the final count.
                    for (int32_t count = before + 1;
                         count <= shown && int64_t(count) * rowHeight <= listHeight; ++count) {
                        m_view.SetDisplayedLogs(&rows);
                        m_view.SetItemCountEx(count, kCountFlags);
                    }
                };
                matcher.Run(n, showRun, m_nHelperThreads);
            } catch (const std::bad_alloc&) {
                // The rows shown so far stay, and the status says they are not all.
                outOfMemory = true;
            }
        }
        m_view.SetDisplayedLogs(&rows);
        m_view.SetItemCountEx(rows.GetSize(), kCountFlags);
        if (m_bJumpToEnd)
            m_view.SelectLastRow();
        else if (!IsSuperseded())
            // A pass cut short holds only some of the rows: the place waits for the next.
            m_view.RestorePlace();
        m_bJumpToEnd = false;
    }
    // A request that came during the pass keeps its state: its pass is still to come, and
    // the capture follower must keep waiting for it.
    int32_t running = REFILTER_RUNNING;
    m_nRefilterState.compare_exchange_strong(running, REFILTER_DONE);
    m_view.SetStatusText(outOfMemory ? TextCompleteOutOfMemory() : CompleteText(noSuchProcess));
    m_view.PostRedrawMarkers();
    m_view.PassFinished();
}

bool LogEngine::IsSuperseded() const {
    return m_nRefilterState.load(std::memory_order_relaxed) == REFILTER_REQUESTED ||
           !m_bRefilterRun.load(std::memory_order_relaxed);
}

const LogRows& LogEngine::DisplayedRows() const {
    return DisplayedRows(m_criteria.IsFilterActive());
}

const LogRows& LogEngine::DisplayedRows(bool filtered) const {
    return filtered ? static_cast<const LogRows&>(m_shownLogs) : m_allLogs;
}

bool LogEngine::IsPassPending() const {
    const int32_t state = m_nRefilterState.load(std::memory_order_acquire);
    return state == REFILTER_REQUESTED || state == REFILTER_RUNNING;
}

bool LogEngine::DeferFollowToPass() {
    if (!IsPassPending()) return false;
    m_bJumpToEnd = true;
    return true;
}

void LogEngine::PublishFollowedRows() {
    // Under the writers' lock, so that a pass starting meanwhile is not caught half-way
    // through rebuilding the shown rows.
    std::lock_guard lock(m_logLock);
    const LogRows& rows = DisplayedRows();
    m_view.SetDisplayedLogs(&rows);
    m_view.SetItemCountFollow(rows.GetSize());
}

namespace {

// The caption while a load runs: the path, then the share of the file read so far, shown at
// most ten times a second; at the end the caption alone again.
class LoadProgress {
public:
    LoadProgress(ILogView& view, const WStr& path, const WStr& caption)
        : m_view(view), m_path(caption.ToU16()) {
        std::error_code error;
        m_nSize = std::filesystem::file_size(PathToBytes(path.ToU16()), error);
        // A smaller file loads in a blink: its caption would only flicker.
        if (error || m_nSize < kMinShownBytes) m_nSize = 0;
    }

    void Show(uint64_t position) {
        if (m_nSize == 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (m_bShown && now - m_lastShown < std::chrono::milliseconds(100)) return;
        const int percent = int(std::min<uint64_t>(position, m_nSize) * 100 / m_nSize);
        if (m_bShown && percent == m_nPercent) return;
        m_bShown = true;
        m_lastShown = now;
        m_nPercent = percent;
        const std::string share = std::to_string(percent);
        const std::u16string caption =
            m_path + u" \u2014 " + std::u16string(share.begin(), share.end()) + u"%";
        m_view.SetCaption(WStr(caption));
    }

    void End() {
        if (m_bShown) m_view.SetCaption(WStr(m_path));
    }

private:
    static constexpr uint64_t kMinShownBytes = uint64_t(8) << 20;

    ILogView& m_view;
    std::u16string m_path;
    uint64_t m_nSize = 0;
    bool m_bShown = false;
    int m_nPercent = -1;
    std::chrono::steady_clock::time_point m_lastShown;
};

}  // namespace

const WStr& LogEngine::CompleteText(bool bNoSuchProcess) const {
    switch (m_nLoadEnd.load()) {
        case LoadEnd::OutOfMemory:
            return TextCompleteOutOfMemory();
        case LoadEnd::ReadError:
            return TextCompleteReadError();
        default:
            return bNoSuchProcess ? TextCompleteNoSuchProcess() : TextComplete();
    }
}

void LogEngine::AppendLog(LogInfo record, const LineFacts* facts) {
    std::lock_guard lock(m_logLock);
    const int32_t index = AppendToAll(std::move(record));
    bool named = false;
    if (facts && facts->m_nProcessEvent != ProcessEvent::None)
        named = m_processNames.Tell(
            {index, facts->m_nPid, facts->m_nProcessEvent, facts->m_strProcess});
    // After the names, as a load tells them: a crash that names no process takes the name
    // its line has.
    m_crashDetector.Tell(index, m_allLogs.At(index));
    const std::shared_ptr<const FilterSnapshot> criteria = AppendCriteria();
    if (criteria->IsFilterActive() &&
        criteria->PassesFilter(m_allLogs.At(index), index, m_allLogs.LevelBitAt(index)))
        AppendToShown(index);
    // A crash or death line names a life whose earlier lines matched no name when they came,
    // the exception's first line among them; a pass shows them. A start line names a life
    // that has no earlier lines.
    if (named && facts->m_nProcessEvent != ProcessEvent::Start && m_bRefilterOnNaming &&
        criteria->NamesProcess(facts->m_strProcess))
        RequestRefilter();
}

void LogEngine::EndCrashBlocks() {
    std::lock_guard lock(m_logLock);
    m_crashDetector.Finish();
}

void LogEngine::EndFollowShort(LoadEnd end) {
    m_nLoadEnd = end;
    m_view.SetStatusText(CompleteText(false));
}

std::shared_ptr<const FilterSnapshot> LogEngine::AppendCriteria() {
    std::shared_ptr<const FilterSnapshot> prepared = m_criteria.Prepared();
    if (!prepared->HasProcessTerms() && !prepared->QueryNeedsLog()) return prepared;
    // Names and crashes change seldom beside the lines that arrive, so the terms are resolved
    // again only when they, the names or the crashes did.
    const uint64_t version = m_processNames.Version();
    const uint64_t crashes = m_crashes.Version();
    if (prepared != m_appendSource || version != m_nAppendNamesVersion ||
        crashes != m_nAppendCrashesVersion || !m_appendCriteria) {
        auto resolved = std::make_shared<FilterSnapshot>(*prepared);
        resolved->ResolveProcesses(m_processNames);
        // A line that arrives is the newest: its age is none.
        resolved->BindQuery(m_processNames, &m_crashes, nullptr, 0);
        m_appendCriteria = std::move(resolved);
        m_appendSource = std::move(prepared);
        m_nAppendNamesVersion = version;
        m_nAppendCrashesVersion = crashes;
    }
    return m_appendCriteria;
}

void LogEngine::TellDeviceProcesses(
    const std::vector<std::pair<int32_t, std::u16string>>& pidNames) {
    // The device tells what runs now: its names belong at the store's present end.
    const int32_t end = m_allLogs.GetSize();
    const std::shared_ptr<const FilterSnapshot> criteria = m_criteria.Prepared();
    bool namedShown = false;
    for (const auto& [pid, name] : pidNames)
        if (m_processNames.Tell({end, pid, ProcessEvent::Mention, name}) &&
            criteria->NamesProcess(name))
            namedShown = true;
    // The lines that life already has matched no name when they came; a pass shows them.
    if (namedShown && m_bRefilterOnNaming) RequestRefilter();
}

LogEngine::LoadOutcome LogEngine::LoadLogFile(WStr path) {
    const uint64_t generation = ++m_nLoadGeneration;
    m_view.DeleteAllItems();
    LoadOutcome outcome;
    auto superseded = [&] {
        return m_nLoadGeneration.load(std::memory_order_relaxed) != generation;
    };
    auto stopped = [&] {
        return superseded() || m_nStoppedGeneration.load(std::memory_order_relaxed) == generation;
    };
    m_runLoad([&] {
        // Held for the whole load: a pass or a capture line waits until the store is whole.
        std::unique_lock lock(m_logLock);
        // A newer load came while this one waited for the lock: the store is the newer one's.
        if (superseded()) return;
        ResetLogStore();
        {
            std::lock_guard pathLock(m_pathLock);
            m_loadedSource.reset();
        }
        m_nLoadEnd = LoadEnd::Complete;
        m_view.SetStatusText(TextParsing());
        CStdioFileEx file;
        if (!file.Open(PathToBytes(path.ToU16()), CStdioFile::modeRead | CStdioFile::typeText)) {
            m_view.SetStatusText(TextComplete());
            return;
        }
        outcome.opened = true;
        const WStr caption = CaptionOf(path, file.GetMemberName());
        m_view.SetCaption(caption);
        file.m_nFileCodePage = m_nCodePage;
        m_view.SetWaitCursor(true);
        LoadProgress progress(m_view, path, caption);
        // Asked on the reading thread before each batch, where the file's position is whole.
        const auto stopOrShow = [&] {
            progress.Show(file.GetSourcePosition());
            return stopped();
        };
        outcome.end = LoadRecords(file, *this, DefaultParseThreads(), stopOrShow).end;
        // A newer load that stopped this one shows a caption of its own.
        if (outcome.end == LoadEnd::Stopped && !superseded())
            m_view.SetCaption(StoppedCaption(caption, m_allLogs.GetSize()));
        else
            progress.End();
        if (outcome.end == LoadEnd::OutOfMemory || outcome.end == LoadEnd::ReadError)
            m_nLoadEnd = outcome.end;
        // Set while the store still holds this file, and only by the latest load: when loads
        // overlap, the file a code-page change reads again is the one the store shows.
        if (!superseded()) {
            SetFilePath(path);
            struct stat status {};
            std::lock_guard pathLock(m_pathLock);
            if (file.StatOpenFile(status))
                m_loadedSource = {StampOfStatus(status), outcome.end == LoadEnd::Complete};
        }
        lock.unlock();
        m_view.SetWaitCursor(false);
        // The load's "Complete" goes before the pass it wakes, which shows its own texts.
        m_view.SetStatusText(CompleteText(false));
        m_refilterEvent.Set();
    });
    return outcome;
}

void LogEngine::ClearLogs() {
    m_view.DeleteAllItems();
    std::lock_guard lock(m_logLock);
    ResetLogStore();
    m_nLoadEnd = LoadEnd::Complete;
    std::lock_guard pathLock(m_pathLock);
    m_loadedSource.reset();
}

void LogEngine::SetBookmarkFlag(LineIndex line, bool flag, RowIndex row) {
    std::lock_guard lock(m_logLock);
    SetRecordBookmark(line, flag, row, m_criteria.IsFilterActive());
}

void LogEngine::WriteStore(const std::function<void(LogStore&)>& write) {
    std::lock_guard lock(m_logLock);
    write(*this);
}

void LogEngine::SetBookmarkMemo(LineIndex line, const WStr& memo) {
    std::lock_guard lock(m_logLock);
    SetRecordMemo(line, memo);
}

void LogEngine::ToggleBookmarks(const LogRows& rows, std::span<const RowRange> ranges) {
    std::lock_guard lock(m_logLock);
    ToggleRecordBookmarks(rows, ranges, m_criteria.IsFilterActive());
}
