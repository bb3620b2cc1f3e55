#pragma once
// A small log with each form of process mention, and the lines the Process box shows for
// each text: an app started before the log began and named by its crash, a kill and a
// restart under a new PID, a PID the system hands to another process, lines of a PID before
// its first mention, a PID never named, and the IDE's banners.
#include <string>
#include <vector>

inline const char* const kProcessLog =
    "01-01 10:00:00.000 I/App     ( 1500): before its start proc\n"  // 1
    "01-01 10:00:00.100 I/ActivityManager(  500): Start proc 1500:com.example.app/u0a10 for "
    "activity com.example.app/.Main\n"                                                        // 2
    "01-01 10:00:00.200 D/App     ( 1500): app line\n"                                        // 3
    "01-01 10:00:00.300 D/Old     ( 1600): running since before the log\n"                    // 4
    "01-01 10:00:00.400 E/AndroidRuntime( 1600): FATAL EXCEPTION: main\n"                     // 5
    "01-01 10:00:00.400 E/AndroidRuntime( 1600): Process: org.old.app, PID: 1600\n"           // 6
    "01-01 10:00:00.500 I/ActivityManager(  500): Process org.old.app (pid 1600) has died\n"  // 7
    "01-01 10:00:00.600 D/Old     ( 1600): after its death\n"                                 // 8
    "01-01 10:00:00.700 I/ActivityManager(  500): Killing 1500:com.example.app/u0a10 (adj "
    "900): crash\n"  // 9
    "01-01 10:00:00.800 I/ActivityManager(  500): Start proc com.example.app for activity "
    "com.example.app/.Main: pid=1700 uid=10010 gids={3003}\n"  // 10
    "01-01 10:00:00.900 D/App     ( 1700): restarted\n"        // 11
    "01-01 10:00:01.000 I/ActivityManager(  500): Start proc 1500:net.other.tool/u0a20 for "
    "service net.other.tool/.Svc\n"                                           // 12
    "01-01 10:00:01.100 D/Tool    ( 1500): the PID again, another process\n"  // 13
    "01-01 10:00:01.200 D/Never   ( 1800): never named\n"                     // 14
    "01-01 10:00:01.300 I/ActivityManager(  500): Start proc 1900:com.example.app:remote/u0a10 "
    "for service com.example.app/.Remote\n"                // 15
    "01-01 10:00:01.400 D/Remote  ( 1900): remote line\n"  // 16
    "---------------------------- PROCESS STARTED (2155) for package br.com.example "
    "----------------------------\n"                           // 17
    "01-01 10:00:02.000 D/Studio  ( 2155): studio app line\n"  // 18
    "---------------------------- PROCESS ENDED (2155) for package br.com.example "
    "----------------------------\n"                          // 19
    "01-01 10:00:02.100 D/Studio  ( 2155): after its end\n";  // 20

struct ProcessCase {
    const char* process;
    std::vector<int> lines;  // line numbers shown
    bool noSuchProcess;
};

inline const std::vector<ProcessCase> kProcessCases = {
    {"com.example.app", {3, 11, 16}, false},
    {"org.old.app", {4, 5, 6}, false},
    {"net.other", {13}, false},
    {"br.com.example", {18}, false},
    {":remote", {16}, false},
    {"1800", {14}, false},
    {"1500", {1, 3, 13}, false},
    {"com.example.app|1800", {3, 11, 14, 16}, false},
    {"||org.old.app|", {4, 5, 6}, false},
    {"Example", {}, true},
    {"nosuch|1800", {14}, true},
    {"99999999999", {}, false},
};
