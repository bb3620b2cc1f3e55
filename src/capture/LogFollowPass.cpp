#include "capture/LogFollowPass.h"

#include <new>

#include "filter/LogEngine.h"
#include "platform/PathText.h"

LogFollowPass::LogFollowPass(LogEngine& engine, ILogView& view, const std::string& path,
                             const std::atomic<bool>& bCapturing, const std::atomic<bool>& bPaused,
                             const std::atomic<bool>& bStopped)
    : m_engine(engine),
      m_view(view),
      m_strPath(path),
      m_strCaptureFile(PathFromBytes(path)),
      m_bCapturing(bCapturing),
      m_bPaused(bPaused),
      m_bStopped(bStopped) {}

bool LogFollowPass::OpenCaptureFile() {
    return m_captureFile.IsOpen() || m_captureFile.Open(m_strPath, m_engine.m_nCodePage);
}

int32_t LogFollowPass::FollowPass(bool bLastPass) {
    m_bCutShort = false;
    if (!m_captureFile.IsOpen() || m_fault != FollowFault::None) return 0;
    if (!bLastPass && (m_engine.DeferFollowToPass() || m_bPaused)) return 0;
    if (m_bFirstBatch && !m_bParsingShown) {
        m_view.SetCaption(u"parsing...");
        m_bParsingShown = true;
    }
    int32_t added = 0;
    LogInfo record;
    const auto deadline = std::chrono::steady_clock::now() + m_maxPassReading;
    try {
        while ((bLastPass || m_bCapturing) && !m_bPaused && !m_bStopped &&
               m_captureFile.ReadRecord(record, bLastPass)) {
            AppendLine(std::move(record));
            // The clock is read once per 256 lines, which costs nothing beside parsing them.
            if (++added % 256 == 0 && std::chrono::steady_clock::now() >= deadline) {
                m_bCutShort = true;
                break;
            }
        }
        // Nothing follows the last line of a last pass to end a crash's block.
        if (bLastPass && !m_bCutShort) m_engine.EndCrashBlocks();
    } catch (const std::bad_alloc&) {
        m_fault = FollowFault::OutOfMemory;
    }
    if (m_fault == FollowFault::None && m_captureFile.GetReadError() != 0)
        m_fault = FollowFault::ReadError;
    if (m_fault != FollowFault::None) {
        m_bCutShort = false;
        m_engine.EndFollowShort(m_fault == FollowFault::OutOfMemory ? LoadEnd::OutOfMemory
                                                                    : LoadEnd::ReadError);
    }
    m_bUnpublished = m_bUnpublished || added > 0;
    // Rows read in the pass that "Pause" cut short wait for the next pass that reads any;
    // the last pass, and the one no pass follows, show them in any case.
    const bool bShowAll = bLastPass || m_fault != FollowFault::None;
    if (bShowAll ? !m_bUnpublished : added == 0 || m_bPaused) return added;
    m_engine.PublishFollowedRows();
    m_bUnpublished = false;
    if (m_bFirstBatch) {
        m_view.SetCaption(m_strCaptureFile);
        m_bFirstBatch = false;
    }
    return added;
}

FileChange LogFollowPass::ReopenIfChanged() {
    // A path that named no file when it was opened again is tried until it does.
    if (!m_captureFile.IsOpen()) {
        OpenCaptureFile();
        return FileChange::None;
    }
    const FileChange change = m_captureFile.CheckFile(m_strPath);
    if (change == FileChange::Replaced) {
        do FollowPass(true);
        while (m_bCutShort && !m_bStopped);
    }
    if (change != FileChange::None && m_fault == FollowFault::None)
        m_captureFile.Open(m_strPath, m_engine.m_nCodePage);
    return change;
}

void LogFollowPass::AppendLine(LogInfo&& record) {
    record.m_bBookmark = false;
    m_engine.AppendLog(std::move(record), &m_captureFile.Facts());
}
