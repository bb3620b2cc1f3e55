#pragma once
// The stand-in for adb of the capture benchmarks: a folder first on PATH whose "adb" lists
// no device and otherwise runs FEEDER, which writes RATE lines a second for SECONDS and
// then touches the folder's "done".
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// The stand-in's folder, made under /tmp from `name`, which ends in XXXXXX.
inline std::string InstallFeedStandIn(std::string name, const char* feeder, const std::string& rate,
                                      const std::string& seconds) {
    const std::string dir = mkdtemp(name.data());
    {
        std::ofstream script(dir + "/adb");
        script << "#!/bin/sh\n[ \"$1\" = devices ] && exit 0\nexec '"
               << std::filesystem::absolute(feeder).string() << "'\n";
    }
    std::filesystem::permissions(dir + "/adb", std::filesystem::perms::owner_all);
    setenv("PATH", (dir + ":" + getenv("PATH")).c_str(), 1);
    setenv("PELLUCOR_FEED_RATE", rate.c_str(), 1);
    setenv("PELLUCOR_FEED_SECONDS", seconds.c_str(), 1);
    setenv("PELLUCOR_FEED_DONE", (dir + "/done").c_str(), 1);
    return dir;
}
