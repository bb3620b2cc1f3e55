/*
 * Finds where an interrupted capture left off and drops the lines that a resumed logcat repeats.
 * ReadResumePoint walks back through the file's tail, and its result moves into a SeenLineFilter,
 * which takes the new bytes in chunks of any size through Filter and needs a Flush after the last.
 * Both sides cut lines with WithoutLineEnd and LineTime, so a repeated line compares equal
 * whatever its line end.
 */
#include "capture/CaptureResume.h"

#include <algorithm>
#include <fstream>

namespace {

// Far more than the lines of one millisecond.
constexpr std::streamoff kTailBytes = 1 << 20;

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

std::string_view LineTime(std::string_view line) {
    // "MM-DD HH:MM:SS.mmm"
    constexpr std::string_view kShape = "00-00 00:00:00.000";
    if (line.size() < kShape.size()) return {};
    for (size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        // A '0' in the shape stands for any digit, and other characters must match exactly.
        // "--------- beginning of main" already fails at its first character. Ranges of the
        // numbers are not checked.
        if (kShape[i] == '0' ? !digit : line[i] != kShape[i]) return {};
    }
    return line.substr(0, kShape.size());
}

ResumePoint ReadResumePoint(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file.tellg();
    // A file that did not open gives -1 here, so it ends like an empty one, with a default point.
    if (size <= 0) return {};
    const std::streamoff start = std::max<std::streamoff>(0, size - kTailBytes);
    std::string tail(size_t(size - start), '\0');
    file.seekg(start);
    file.read(tail.data(), std::streamsize(tail.size()));
    tail.resize(size_t(file.gcount()));

    ResumePoint point;
    point.endsInLine = !tail.empty() && tail.back() != '\n';
    // The whole lines, from the last back; the first may be cut by the tail's start.
    std::string_view whole(tail);
    // Drops an unfinished last line: "A\nB\nC" leaves "A\nB". As C is then not in `seen`, the full
    // copy that logcat sends again is kept.
    whole = whole.substr(0, whole.rfind('\n') == std::string_view::npos ? 0 : whole.rfind('\n'));
    while (!whole.empty()) {
        const size_t lineEnd = whole.rfind('\n');
        const std::string_view line =
            WithoutLineEnd(lineEnd == std::string_view::npos ? whole : whole.substr(lineEnd + 1));
        if (lineEnd == std::string_view::npos && start > 0) break;
        whole = whole.substr(0, lineEnd == std::string_view::npos ? 0 : lineEnd);
        const std::string_view time = LineTime(line);
        // Lines without a time, such as the divider of an earlier gap, are stepped over and do not
        // end the search.
        if (time.empty()) continue;
        if (point.since.empty()) point.since = time;
        // With times .122, .123, .123 at the end, `since` is .123, two lines are collected, and
        // .122 stops the walk.
        if (time != point.since) break;
        point.seen.emplace_back(line);
    }
    return point;
}

// The flag reads m_point, not the moved-from parameter, which relies on m_point being declared
// before m_bPassing.
SeenLineFilter::SeenLineFilter(ResumePoint point)
    : m_point(std::move(point)), m_bPassing(m_point.seen.empty()) {}

void SeenLineFilter::Filter(std::string_view bytes, std::string& out) {
    while (!m_bPassing && !bytes.empty()) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            m_held.append(bytes);
            return;
        }
        m_held.append(bytes.substr(0, end + 1));
        bytes.remove_prefix(end + 1);
        std::string line;
        // The swap leaves m_held empty, so once FilterLine turns passing on, the remaining bytes
        // can be appended directly without overtaking a held piece.
        line.swap(m_held);
        FilterLine(line, out);
    }
    out.append(bytes);
}

void SeenLineFilter::Flush(std::string& out) {
    out += m_held;
    m_held.clear();
}

void SeenLineFilter::FilterLine(std::string_view line, std::string& out) {
    const std::string_view text = WithoutLineEnd(line);
    const std::string_view time = LineTime(text);
    // logcat's own lines ("--------- beginning of main") have no time and are kept.
    if (!time.empty() && time != m_point.since) m_bPassing = true;
    if (!m_bPassing && time == m_point.since) {
        const auto seen = std::find(m_point.seen.begin(), m_point.seen.end(), text);
        if (seen != m_point.seen.end()) {
            // Each entry cancels one copy only: if the file held a line twice and logcat sends it
            // three times, the third goes through.
            m_point.seen.erase(seen);
            return;
        }
    }
    out.append(line);
}
