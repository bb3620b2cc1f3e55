#pragma once
// The command-line tool's live modes: the device list, a capture through adb, and a growing
// file followed. Captures and follows print each record that passes the filter as it
// arrives, and end on SIGINT, SIGTERM or SIGHUP, or when the output cannot be written (a
// capture also when adb ends).
#include <string>

class LogEngine;
class HeadlessView;

// Prints the devices adb lists, one a line: the serial, and for a device that is not ready a
// tab and its state in words. 127 when there is no adb to run, 1 when the shell could not be
// started or adb failed; one line on standard error, or adb's message, says so.
int RunDevices();
// Prints the capture file's path on standard error, then the records; a device that goes
// away is waited for, and its gap is a record, with one line on standard error once it is
// back. 127 when there is no adb to run; 1 when the capture file cannot be created, or when
// memory, a read or the disk failed the capture (one line on standard error says which);
// adb's exit status when the capture ended by itself with adb failing (adb's messages are
// records like its log's lines). With `crashes`, each crash is printed as its block ends
// instead of the records.
int RunCapture(LogEngine& engine, HeadlessView& view, const std::string& serial, bool crashes);
// Prints the records of `path` as it grows; a file truncated, or renamed and replaced, is
// followed on from its start, with a notice on standard error. 1 when memory or a read
// failed (one line on standard error says which).
int RunFollow(LogEngine& engine, HeadlessView& view, const std::string& path, bool crashes);
