#pragma once
// The command-line tool's live modes: the device list, a capture through adb, and a growing
// file followed. Captures and follows print each record that passes the filter as it
// arrives, and end on SIGINT, SIGTERM or SIGHUP, or when the output cannot be written (a
// capture also when adb ends).
#include <string>

class LogEngine;
class HeadlessView;

// Prints the device list's rows, one a line; 1 when the shell could not be started, or
// when adb failed: then adb's message goes to standard error.
int RunDevices();
// Prints the capture file's path on standard error, then the records. 1 when the capture
// file cannot be created; adb's exit status when the capture ended by itself with adb
// failing (adb's messages are records like its log's lines).
int RunCapture(LogEngine& engine, HeadlessView& view, const std::string& serial);
int RunFollow(LogEngine& engine, HeadlessView& view, const std::string& path);
