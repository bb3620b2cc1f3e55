#pragma once
// The command-line tool's live modes: the device list, a capture through adb, and a growing
// file followed. Captures and follows print each record that passes the filter as it
// arrives, and end on SIGINT or SIGTERM (a capture also when adb ends).
#include <string>

class CLogEngine;
class CHeadlessView;

// Prints the device list's rows, one a line; 1 when the shell could not be started.
int RunDevices();
// Prints the capture file's path on standard error, then the records.
int RunCapture(CLogEngine& engine, CHeadlessView& view, const std::string& serial);
int RunFollow(CLogEngine& engine, CHeadlessView& view, const std::string& path);
