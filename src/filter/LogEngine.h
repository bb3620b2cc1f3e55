#pragma once
// The engine the main dialog drives: the log store, the filter criteria, the file load,
// the refilter worker and AppendLog. It knows the window only through ILogView.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "filter/FilterCriteria.h"
#include "filter/ILogView.h"
#include "log/LogLoader.h"
#include "log/LogStore.h"
#include "log/SourceStamp.h"
#include "platform/AutoResetEvent.h"
#include "platform/CodePage.h"

// Values of m_nRefilterState.
enum RefilterState : int32_t {
    REFILTER_REQUESTED = 0,
    REFILTER_RUNNING = 1,
    REFILTER_DONE = 2,
    REFILTER_NEVER_RAN = 3,
};

class LogEngine : public LogStore {
public:
    explicit LogEngine(ILogView& view);
    ~LogEngine();

    // The worker's start and stop steps; Stop returns once the worker has ended.
    void StartRefilterThread();
    void StopRefilterThread();
    // Asks for a pass with the current criteria; a running pass is cut short.
    void RequestRefilter();
    // Appends one record of a live capture, takes in what `facts` (what the line told, when
    // known) tell of its process, and shows the record when it passes the filter as the
    // names known now have it.
    void AppendLog(LogInfo record, const LineFacts* facts = nullptr);
    // The appended lines have ended for now (the capture's file did): the crash whose block
    // was open is found.
    void EndCrashBlocks();
    // Any thread: names the device gave for PIDs, as it says they are now; each names the
    // present life of its PID when that has no name yet. When a life it names matches the
    // Process terms, a pass shows the lines that life already had, unless
    // m_bRefilterOnNaming is cleared.
    void TellDeviceProcesses(const std::vector<std::pair<int32_t, std::u16string>>& pidNames);
    // Cleared by a caller that prints rows as they come, for which a pass cannot show an
    // earlier line.
    std::atomic<bool> m_bRefilterOnNaming{true};
    // Any thread, without waiting for a pass or a load: every process name known, sorted,
    // each once; the name of `pid` at line index `line` (empty when none is known); whether
    // the present life of `pid` has a name.
    std::vector<std::u16string> KnownProcessNames() const { return m_processNames.KnownNames(); }
    std::u16string ProcessNameAt(int32_t line, int32_t pid) const {
        return m_processNames.NameAt(line, pid);
    }
    bool IsProcessNamed(int32_t pid) const { return m_processNames.IsNamed(pid); }
    struct LoadOutcome {
        bool opened = false;
        LoadEnd end = LoadEnd::Complete;
    };
    // Empties the store and reads `path` (in the file system's bytes, see PathText.h) with
    // m_nCodePage. A load that is still running, on this thread or another, stops first.
    LoadOutcome LoadLogFile(WStr path);
    // Any thread: a running load ends after the batch it is reading, keeping what it read;
    // the file it read stays the one a code-page change reads again. A load still waiting
    // for the store empties it first, so the list and the store never show different files.
    void StopLoad() { m_nStoppedGeneration = m_nLoadGeneration.load(); }
    // Empties the view and the store, excluding a running pass and AppendLog.
    void ClearLogs();
    // Bookmark changes of one record; an index outside m_allLogs changes nothing.
    void SetBookmarkFlag(LineIndex line, bool flag, RowIndex row);
    void SetBookmarkMemo(LineIndex line, const WStr& memo);
    // Flips the bookmarks of the rows of `rows` in `ranges`; see ToggleRecordBookmarks.
    void ToggleBookmarks(const LogRows& rows, std::span<const RowRange> ranges);
    // Runs `write` on the store while no pass, load or capture line changes it, for a caller
    // that fills the store itself.
    void WriteStore(const std::function<void(LogStore&)>& write);

    // The rows the list shows: m_shownLogs while a filter is active, else m_allLogs.
    const LogRows& DisplayedRows() const;
    // Whether a pass has been asked for and has not ended yet; the rows the list shows are
    // then about to be replaced.
    bool IsPassPending() const;
    // Whether the pass an action caused has ended, given a view's count of ended passes
    // before the action and now. The state alone cannot tell: a load wakes the worker
    // without marking a request, so after an earlier pass it already reads "done". The count
    // alone cannot either: a pass that was running when the action came ends without it.
    bool HasPassEndedSince(int64_t passesBefore, int64_t passesNow) const {
        return passesNow > passesBefore && !IsPassPending();
    }

    // The capture follower's steps. Before it reads: with a pass pending the follower stands
    // aside, returning true, and the pass shows the newest row once it ends.
    bool DeferFollowToPass();
    // After it appended rows: points the view at DisplayedRows() and brings its count up to
    // date (SetItemCountFollow), excluding a pass that starts meanwhile.
    void PublishFollowedRows();
    // The follower lost lines (`end` OutOfMemory or ReadError): the status text says so now,
    // and every pass's last one until the store is emptied, as after a load that lost lines.
    void EndFollowShort(LoadEnd end);

    FilterCriteria m_criteria;
    std::atomic<bool> m_bRefilterRun{false};
    // Code page for files without the UTF-16 mark; written by the user-interface thread.
    std::atomic<int32_t> m_nCodePage{kCodePageUtf8};
    // Threads that match records beside the worker during a pass.
    int m_nHelperThreads;

    // The path of the file whose load ended last; before any, the command-line text.
    WStr GetFilePath() const {
        std::lock_guard lock(m_pathLock);
        return m_strFilePath;
    }
    void SetFilePath(const WStr& path) {
        std::lock_guard lock(m_pathLock);
        m_strFilePath = path;
    }
    // The file of the records the store holds as it was when they were read, and whether they
    // are all of it; none after a clear, so none while the store holds a capture's lines.
    struct LoadedSource {
        SourceStamp stamp;
        bool bWhole = false;
    };
    std::optional<LoadedSource> GetLoadedSource() const {
        std::lock_guard lock(m_pathLock);
        return m_loadedSource;
    }

    // Runs the reading part of a load and returns when it is done. The window runs it on
    // another thread and keeps painting meanwhile; by default it runs on the caller.
    using LoadRunner = std::function<void(const std::function<void()>&)>;
    void SetLoadRunner(LoadRunner runner) { m_runLoad = std::move(runner); }

private:
    void RefilterThread();
    void RunPass();
    // A newer request, or the worker being stopped, ends the running pass where it is.
    bool IsSuperseded() const;
    const LogRows& DisplayedRows(bool filtered) const;
    const WStr& CompleteText(bool bNoSuchProcess) const;
    // The criteria AppendLog applies: the prepared ones, with the Process terms resolved
    // against the names known now. Under m_logLock.
    std::shared_ptr<const FilterSnapshot> AppendCriteria();

    ILogView& m_view;
    // Excludes the writers of the store from each other: a refilter pass holds it for its
    // whole run, AppendLog for one record, a load or a clear for their whole work, the
    // bookmark commands for one change. Readers take the store's own short row lock instead.
    std::mutex m_logLock;
    std::atomic<int32_t> m_nRefilterState{REFILTER_NEVER_RAN};
    std::atomic<bool> m_bJumpToEnd{false};
    mutable std::mutex m_pathLock;
    WStr m_strFilePath;
    std::optional<LoadedSource> m_loadedSource;
    LoadRunner m_runLoad = [](const std::function<void()>& load) { load(); };
    // Each load's number; a load whose number is no longer the latest stops.
    std::atomic<uint64_t> m_nLoadGeneration{0};
    // The load that StopLoad asked to stop; a newer load is not stopped by it.
    std::atomic<uint64_t> m_nStoppedGeneration{0};
    // Why the records in the store are fewer than the file's lines; every pass says so in
    // its last status text until the store is emptied.
    std::atomic<LoadEnd> m_nLoadEnd{LoadEnd::Complete};
    // AppendLog's criteria, the prepared ones they were made from and the version of the
    // process names they resolved. Guarded by m_logLock.
    std::shared_ptr<const FilterSnapshot> m_appendCriteria, m_appendSource;
    uint64_t m_nAppendNamesVersion = 0;
    uint64_t m_nAppendCrashesVersion = 0;
    AutoResetEvent m_refilterEvent;
    std::thread m_hRefilterThread;
};
