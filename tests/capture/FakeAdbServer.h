#pragma once
// A small adb server for Debian's real adb client: it speaks the host protocol on a loopback
// port of its own choosing, lists its devices, serves "adb logcat" a log stream that the
// test writes and answers other shell commands with a list of processes. While it lives,
// ANDROID_ADB_SERVER_PORT points the client at it.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CaptureFixture.h"

class FakeAdbServer {
public:
    // How the devices answer: ready, waiting for the user to accept the computer's key, or
    // listed but not answering.
    enum class DeviceState { Ready, Unauthorized, Offline };

    // Requests that name no device fail as adb's server fails them when there is none
    // (a wait for a device then waits) or more than one.
    explicit FakeAdbServer(std::vector<std::string> serials,
                           DeviceState state = DeviceState::Ready);
    ~FakeAdbServer();
    FakeAdbServer(const FakeAdbServer&) = delete;
    FakeAdbServer& operator=(const FakeAdbServer&) = delete;

    // Bytes of the log, sent in one write once a client streams it.
    void Stream(std::string bytes);
    // Ends the log: the stream's connection closes after what was queued, ending adb.
    void EndStream();
    // Lines the device logs, in logcat's time format: kept in its buffer, and streamed while
    // it is plugged in. A stream asked for with "-T TIME" first gets the buffer's lines from
    // that time on.
    void DeviceLog(const std::string& lines);
    // The device goes away, ending the stream's connection and so adb, and comes back.
    void Unplug();
    void Replug();
    void SetState(DeviceState state);
    // What a shell command other than logcat answers ("adb shell ps"); nothing at first.
    void SetProcessList(std::string answer);
    // The requests received so far, in order.
    std::vector<std::string> Requests();
    // True once a client that was streaming the log has closed its end.
    bool StreamLeftByClient();

private:
    void AcceptLoop();
    void Serve(int connection);
    void StreamLog(int connection);
    // Waits until `fd` is readable or the server stops; false when it stops.
    bool WaitReadable(int fd, int wakeFd);
    bool ReadExact(int connection, std::string& bytes, size_t count);
    // Why a request for a device fails; nullopt when it does not, or is not for a device.
    std::optional<std::string> TransportError(const std::string& request);

    std::vector<std::string> m_serials;
    DeviceState m_state;
    int m_listen = -1;
    int m_stopFd = -1;    // readable once the server stops
    int m_streamFd = -1;  // readable when there is news for the stream
    std::optional<ScopedEnv> m_port;
    std::mutex m_lock;
    std::deque<std::string> m_queue;
    std::string m_processList;
    bool m_bStreamEnded = false;
    bool m_bGone = false;
    std::vector<std::string> m_buffer;  // the device's lines
    bool m_bLeftByClient = false;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};
