/*
 * Keeps the simulated device's processes in one growing vector and hands out their pids, uids and
 * thread ids. Other code names a process by its index, which stays valid because entries are
 * appended or overwritten in place and never removed. The constructor fixes the layout: the system
 * server first, then the packages as one block, and after them whatever `FindOrStart` adds later.
 * Daemon pids and app pids come from two separate counters, and the app counter wraps round when
 * it runs past the highest pid. Every random choice is drawn from the `Rng` passed in, so each
 * call that draws also moves the caller's sequence on.
 */
#include "gen/ProcessTable.h"

namespace {

// The highest pid under the default Linux limit of 32768.
constexpr uint32_t kLastPid = 32767;
// Where app pids resume after the wrap. It lies above 1900, the highest pid the system server can
// be given, so a recycled pid cannot equal that one.
constexpr uint32_t kFirstRecycledPid = 2000;

// The slash is tested first because a path may contain dots:
// "/vendor/bin/hw/android.hardware.power-service" is a daemon all the same. "zygote64" counts as
// one for having no dot, while "com.android.systemui" has neither mark and is treated as a
// package.
bool IsDaemonName(std::string_view name) {
    return name.starts_with('/') || name.find('.') == std::string_view::npos;
}

}  // namespace

// The order of the steps matters: the system server has to be started first to land at index 0,
// and its pid has to be known before the app counter can be placed above it.
ProcessTable::ProcessTable(Rng& rng, const std::vector<std::string_view>& packages) {
    // This is the base of the daemon counter and not yet a pid. `FindOrStart` adds 1 to 60 before
    // each use, so the first daemon gets a pid from 121 to 360.
    m_nextDaemonPid = rng.Between(120, 300);
    const uint32_t systemPid = rng.Between(900, 1900);
    // Must stay the first `Start`, since `kSystemServer` is the constant 0 and nothing looks the
    // index up.
    Start("system_server", systemPid, 1000, 60, rng);
    // Leaves a gap above the system server. With a system pid of 1200 and a draw of 500 the
    // counter stands at 1700, and the first app then gets a pid from 1701 to 2100.
    m_nextAppPid = systemPid + rng.Between(200, 900);
    // Taken after the system server and before the packages, so it is 1 and marks the start of the
    // package block that `PickApp` indexes into.
    m_firstApp = m_processes.size();
    for (std::string_view package : packages) {
        Start(package, NextAppPid(rng), rng.Between(10010, 10399), rng.Between(8, 30), rng);
    }
    // The picker covers just the packages, and its result is added to `m_firstApp`. Processes
    // started later by `FindOrStart` lie past this range, so `PickApp` does not return them. The
    // weights follow position, which is why the packages have to come busiest first.
    m_appPicker = WeightedPicker::Zipf(packages.size());
}

// Returns an index and not a reference, because a later `Start` can move the vector's storage. The
// same name gives the same index again, also after a `Restart`, which keeps the name.
size_t ProcessTable::FindOrStart(std::string_view name, Rng& rng) {
    // The match is on the exact name and also finds the system server and the packages. A name
    // that differs in one character starts a second process.
    for (size_t i = 0; i < m_processes.size(); ++i) {
        if (m_processes[i].name == name) return i;
    }
    if (IsDaemonName(name)) {
        // The `+=` moves the counter and yields the new pid in one step, so daemon pids keep
        // rising: from 200 a draw of 15 gives 215, and the next daemon counts on from there.
        Start(name, m_nextDaemonPid += rng.Between(1, 60), 1000, rng.Between(3, 12), rng);
    } else {
        // A dotted name that is not among the packages shares their pid counter, but its uid lies
        // from 1000 to 1099, where the packages have 10010 to 10399.
        Start(name, NextAppPid(rng), rng.Between(1000, 1099), rng.Between(8, 30), rng);
    }
    // `Start` appends, so the new process is the last one.
    return m_processes.size() - 1;
}

// Four draws in ten go straight to the main thread, and the other six choose evenly among all
// threads, the main one included. With 3 threads the main one gets 0.4 + 0.6 / 3, or 60%, and with
// 30 threads 42%.
uint32_t ProcessTable::PickThread(size_t process, Rng& rng) const {
    const std::vector<uint32_t>& threads = m_processes[process].threads;
    // Most lines come from the main thread.
    if (rng.Below(10) < 4) return threads.front();
    // The list is never empty: `Start` and `Restart` both put the pid in as the first thread, so
    // the bound here is at least 1.
    return threads[rng.Below(static_cast<uint32_t>(threads.size()))];
}

// Overwrites the entry in place: the index, name, uid and number of threads stay, while the pid
// and every thread id change. A caller that wants to log the death under the old pid has to read
// it before this call.
void ProcessTable::Restart(size_t process, Rng& rng) {
    Process& old = m_processes[process];
    // The new pid comes from the app counter whatever kind of process this is. The call changes
    // only that counter and not the vector, so the reference `old` stays valid.
    const uint32_t pid = NextAppPid(rng);
    // Has to be read before the list is cleared, or the process would come back with its main
    // thread alone.
    const size_t threads = old.threads.size();
    old.pid = pid;
    old.threads.clear();
    // The main thread goes in first, as `PickThread` takes `front()` for it.
    old.threads.push_back(pid);
    // Starts at 1 because the main thread is already in the list. The other ids are spread over 1
    // to 3000 above the pid, without the near and far halves that `Start` makes.
    for (size_t i = 1; i < threads; ++i) old.threads.push_back(pid + rng.Between(1, 3000));
}

// Appends one process. `threads` counts the main thread too, so 8 means the pid and seven further
// ids. The name is copied into the entry, so the caller's view need not outlive the call.
void ProcessTable::Start(std::string_view name, uint32_t pid, uint32_t uid, size_t threads,
                         Rng& rng) {
    // The inner braces make the pid the first thread id, which the rest of the class relies on.
    Process process{std::string(name), pid, uid, {pid}};
    // Threads started with the process sit just above its pid, later ones far above.
    for (size_t i = 1; i < threads; ++i) {
        // The halves are split by position: with 60 threads, numbers 1 to 29 lie within 40 of the
        // pid and 30 to 59 lie 41 to 3000 above it. With 3 threads the half is 1, so both of the
        // extra threads get far ids.
        process.threads.push_back(pid +
                                  (i < threads / 2 ? rng.Between(1, 40) : rng.Between(41, 3000)));
    }
    // May move the vector's storage, so a `Process` reference obtained through `operator[]` must
    // not be kept across a call that can start a process.
    m_processes.push_back(std::move(process));
}

// Serves new apps and restarts alike, so a restarted app gets a higher pid than the app started
// before it, until the counter wraps.
uint32_t ProcessTable::NextAppPid(Rng& rng) {
    m_nextAppPid += rng.Between(1, 400);
    // Past the last pid the counter drops to a value from 2000 to 2999 and rises again from there.
    // Example: 32,700 plus a draw of 200 is 32,900, which is over 32,767, so with a second draw of
    // 350 the pid becomes 2350.
    if (m_nextAppPid > kLastPid) m_nextAppPid = kFirstRecycledPid + rng.Below(1000);
    return m_nextAppPid;
}
