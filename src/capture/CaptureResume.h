#pragma once
// Where a capture picks up once its device came back. logcat is asked for the lines from the
// time of the last line received; it gives again those of that time which came before the
// gap, and these are dropped, so that no line shows twice and none after them is lost.
#include <string>
#include <string_view>
#include <vector>

// The time of a line in logcat's time format ("12-15 08:00:10.123"), or empty when the line
// does not begin with one.
std::string_view LineTime(std::string_view line);

struct ResumePoint {
    std::string since;              // the last line's time; empty when no line had one
    std::vector<std::string> seen;  // the whole lines of that time in the file, line ends off
    bool endsInLine = false;        // the file ends inside a line
};

// The resume point of the capture file at `path`, from its last lines.
ResumePoint ReadResumePoint(const std::string& path);

// The bytes of a resumed logcat without the lines of the resume point's time that were seen
// before the gap. Once a line of another time came, everything passes as it is.
class SeenLineFilter {
public:
    explicit SeenLineFilter(ResumePoint point);
    // What of `bytes` goes into the file, appended to `out`; an unfinished line waits.
    void Filter(std::string_view bytes, std::string& out);
    // The writer has ended: an unfinished line goes as it is.
    void Flush(std::string& out);

private:
    void FilterLine(std::string_view line, std::string& out);

    ResumePoint m_point;
    bool m_bPassing;
    std::string m_held;
};
