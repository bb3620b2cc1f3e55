#pragma once
// The processes of the simulated device: the system server, native daemons and apps,
// with pids handed out in rising order as the kernel does, and apps that die and come
// back under new pids.
#include <cstddef>
#include <string_view>
#include <vector>

#include "gen/Process.h"
#include "gen/Rng.h"
#include "gen/WeightedPicker.h"

class ProcessTable {
public:
    // Starts the system server and one process per package, busiest first.
    ProcessTable(Rng& rng, const std::vector<std::string_view>& packages);

    static constexpr size_t kSystemServer = 0;

    // The process called `name`, started now when none runs yet. A path or a name without
    // a dot is a native daemon and gets a low pid.
    size_t FindOrStart(std::string_view name, Rng& rng);

    // One of the packages' processes; the busy ones are picked more often.
    size_t PickApp(Rng& rng) const { return m_firstApp + m_appPicker.Pick(rng); }
    uint32_t PickThread(size_t process, Rng& rng) const;

    // The process dies and starts again under a new pid with new threads.
    void Restart(size_t process, Rng& rng);

    const Process& operator[](size_t process) const { return m_processes[process]; }

private:
    void Start(std::string_view name, uint32_t pid, uint32_t uid, size_t threads, Rng& rng);
    uint32_t NextAppPid(Rng& rng);

    std::vector<Process> m_processes;
    size_t m_firstApp = 0;
    WeightedPicker m_appPicker;
    uint32_t m_nextAppPid = 0;
    uint32_t m_nextDaemonPid = 0;
};
