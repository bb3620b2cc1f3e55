#pragma once
// What the capture tests read back from the recording window and the store.
#include <algorithm>
#include <string>
#include <vector>

#include "filter/LogEngine.h"
#include "filter/RecordingView.h"
#include "log/LogFields.h"

// The values of the recorded calls named `what`, in order.
inline std::vector<int64_t> Values(RecordingView& view, const std::string& what) {
    std::vector<int64_t> values;
    for (const RecordingView::Call& call : view.Calls())
        if (call.what == what) values.push_back(call.value);
    return values;
}

// The captions set so far, in order.
inline std::vector<std::string> Captions(RecordingView& view) {
    std::vector<std::string> captions;
    for (const RecordingView::Call& call : view.Calls())
        if (call.what.starts_with("caption:")) captions.push_back(call.what.substr(8));
    return captions;
}

// The caption set last; empty before any.
inline std::string LastCaption(RecordingView& view) {
    const std::vector<std::string> captions = Captions(view);
    return captions.empty() ? std::string() : captions.back();
}

// Waits until the follower has shown at least `count` rows.
inline bool WaitForRows(RecordingView& view, int64_t count) {
    return view.WaitForCalls([&](const std::vector<RecordingView::Call>& calls) {
        return std::any_of(calls.begin(), calls.end(), [&](const RecordingView::Call& call) {
            return call.what == "follow" && call.value >= count;
        });
    });
}

// Every record of the store as "line number|tag|message".
inline std::vector<std::string> Records(LogEngine& engine) {
    std::vector<std::string> records;
    engine.ReadRows([&] {
        for (int32_t i = 0; i < engine.m_allLogs.GetSize(); ++i) {
            const LogInfo& r = engine.m_allLogs.At(i);
            records.push_back(CellText(r, LineIndex(i), kColumnLine).ToUtf8() + "|" +
                              r.m_strTag.ToUtf8() + "|" + r.m_strMessage.ToUtf8());
        }
    });
    return records;
}

// A logcat line in the time format with message `message`.
inline std::string TimeLine(int n, const std::string& message) {
    return "12-15 08:00:" + std::to_string(10 + n % 50) + ".000 I/Tag" + std::to_string(n % 3) +
           "( 100): " + message + "\n";
}
