#pragma once
// One pass of the capture file's follower: read what was appended since the last pass, parse
// each line, number it, hand it to AppendLog, and bring the list up to date once. The pass
// decides nothing about time; LogFollowThread runs one every 50 ms.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "capture/FollowFault.h"
#include "capture/FollowReader.h"
#include "platform/WStr.h"

class LogEngine;
class ILogView;

class LogFollowPass {
public:
    // Reads `path` while `bCapturing` is set and `bPaused` is not, and never once `bStopped`
    // is set; all three outlive the pass.
    LogFollowPass(LogEngine& engine, ILogView& view, const std::string& path,
                  const std::atomic<bool>& bCapturing, const std::atomic<bool>& bPaused,
                  const std::atomic<bool>& bStopped);

    // One try to open the file, with the engine's code page; true when it is open.
    bool OpenCaptureFile();
    bool IsOpen() const { return m_captureFile.IsOpen(); }
    const WStr& GetCaptureFile() const { return m_strCaptureFile; }

    // One pass; returns the number of records appended. A last pass (the writer has ended)
    // reads whatever the refilter worker does, takes a held-back last piece as it stands,
    // and shows every row appended. A pass ends after 50 ms of reading (checked every 256
    // lines), so that a writer faster than the follower cannot keep the list from ever
    // seeing a row, nor a backlog keep a stop waiting; CutShort() then tells that more is
    // waiting.
    int32_t FollowPass(bool bLastPass);
    bool CutShort() const { return m_bCutShort; }
    // Set by the pass that ran out of memory or met a read error; no pass reads after it.
    FollowFault Fault() const { return m_fault; }
    // When the file was cut short or its path names another file now, reads the old one to
    // its end in the latter case, then opens the path again from its start.
    FileChange ReopenIfChanged();
    void SetMaxPassReading(std::chrono::milliseconds limit) { m_maxPassReading = limit; }

private:
    void AppendLine(LogInfo&& record);

    LogEngine& m_engine;
    ILogView& m_view;
    std::string m_strPath;
    WStr m_strCaptureFile;
    const std::atomic<bool>& m_bCapturing;
    const std::atomic<bool>& m_bPaused;
    const std::atomic<bool>& m_bStopped;
    FollowReader m_captureFile;
    bool m_bFirstBatch = true;
    bool m_bParsingShown = false;
    bool m_bUnpublished = false;  // rows appended that the list's count does not show yet
    bool m_bCutShort = false;
    FollowFault m_fault = FollowFault::None;
    std::chrono::milliseconds m_maxPassReading{50};
};
