/*
 * Accepts loopback connections on one thread and serves each on a thread of its own, which reads
 * length-prefixed requests, answers them and closes the connection. Calls from the test change the
 * state under m_lock; those with news for a log stream then write to m_streamFd, which wakes the
 * thread that is streaming. m_stopFd is written once, on destruction, and is not read back, so it
 * stays readable and ends the waits of all threads.
 */
#include "FakeAdbServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Loops because send may take only part of the bytes. A client that has gone ends the loop
// quietly: MSG_NOSIGNAL turns what would be a SIGPIPE, fatal to the test process, into an error
// return.
void SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.remove_prefix(size_t(n));
    }
}

// The protocol's length prefix, four hex digits with leading zeros: the 15 characters of "unknown
// request" give "000f".
std::string Hex4(size_t n) {
    char text[8];
    std::snprintf(text, sizeof text, "%04zx", n);
    return text;
}

// An eventfd takes exactly eight bytes and adds them to its counter, so several signals before a
// read merge into one wakeup.
void Signal(int eventFd) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(eventFd, &one, sizeof one);
}

}  // namespace

FakeAdbServer::FakeAdbServer(std::vector<std::string> serials, DeviceState state)
    : m_serials(std::move(serials)), m_state(state) {
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    // Non-blocking, as StreamLog reads it after any wakeup, also when only the connection had
    // something to tell.
    m_streamFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero, so the kernel picks a free one and getsockname below fetches it.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listen, 16);
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    // Set only once the socket listens, so a client that reads the variable can connect at once.
    m_port.emplace("ANDROID_ADB_SERVER_PORT", std::to_string(ntohs(address.sin_port)));
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

FakeAdbServer::~FakeAdbServer() {
    Signal(m_stopFd);
    // The accept thread goes first: it alone adds to m_threads, so the loop after it runs over a
    // list that no longer grows. The descriptors are closed last, when no thread polls them.
    m_acceptThread.join();
    for (std::thread& thread : m_threads) thread.join();
    ::close(m_listen);
    ::close(m_stopFd);
    ::close(m_streamFd);
}

// Queue first, signal second: a woken StreamLog then finds the bytes. A signal sent while it is
// not waiting stays in the counter, so the next poll returns at once.
void FakeAdbServer::Stream(std::string bytes) {
    {
        std::lock_guard lock(m_lock);
        m_queue.push_back(std::move(bytes));
    }
    Signal(m_streamFd);
}

// The flag is not reset, so a later stream also sends what is queued and then ends.
void FakeAdbServer::EndStream() {
    {
        std::lock_guard lock(m_lock);
        m_bStreamEnded = true;
    }
    Signal(m_streamFd);
}

void FakeAdbServer::DeviceLog(const std::string& lines) {
    {
        std::lock_guard lock(m_lock);
        for (size_t start = 0; start < lines.size();) {
            const size_t end = lines.find('\n', start);
            // Each piece keeps its newline: "a\nb\n" is stored as "a\n" and "b\n".
            m_buffer.push_back(lines.substr(start, end + 1 - start));
            start = end + 1;
        }
        if (!m_bGone) m_queue.push_back(lines);
    }
    Signal(m_streamFd);
}

// Drops what was not yet sent but keeps m_buffer, so lines logged before or during the absence can
// still be fetched with -T after Replug.
void FakeAdbServer::Unplug() {
    {
        std::lock_guard lock(m_lock);
        m_bGone = true;
        m_queue.clear();
    }
    Signal(m_streamFd);
}

void FakeAdbServer::Replug() {
    std::lock_guard lock(m_lock);
    m_bGone = false;
}

// Read when the next request is judged; a log stream already running goes on.
void FakeAdbServer::SetState(DeviceState state) {
    std::lock_guard lock(m_lock);
    m_state = state;
}

void FakeAdbServer::SetProcessList(std::string answer) {
    std::lock_guard lock(m_lock);
    m_processList = std::move(answer);
}

std::vector<std::string> FakeAdbServer::Requests() {
    std::lock_guard lock(m_lock);
    return m_requests;
}

bool FakeAdbServer::StreamLeftByClient() {
    std::lock_guard lock(m_lock);
    return m_bLeftByClient;
}

// A stop wins even if `fd` is readable too. True may also mean that `wakeFd` fired or that the
// peer hung up, so callers find out which by reading. Without a `wakeFd` only the first two
// entries are polled.
bool FakeAdbServer::WaitReadable(int fd, int wakeFd) {
    pollfd fds[3] = {{fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const nfds_t count = wakeFd >= 0 ? 3 : 2;
    // A failed poll, as when a signal interrupts it, is simply tried again.
    while (::poll(fds, count, -1) < 0) {
    }
    return (fds[1].revents & POLLIN) == 0;
}

void FakeAdbServer::AcceptLoop() {
    while (WaitReadable(m_listen, -1)) {
        const int connection = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        m_threads.emplace_back([this, connection] {
            Serve(connection);
            ::close(connection);
        });
    }
}

// Asks for no more than is still missing, so the start of the next request stays in the socket.
// False when the client closes, an error occurs or the server stops.
bool FakeAdbServer::ReadExact(int connection, std::string& bytes, size_t count) {
    bytes.clear();
    while (bytes.size() < count) {
        if (!WaitReadable(connection, -1)) return false;
        char buffer[4096];
        const ssize_t n =
            ::recv(connection, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
        if (n <= 0) return false;
        bytes.append(buffer, size_t(n));
    }
    return true;
}

// A request is four hex digits and that many bytes, such as "000chost:version" with its 12. Only a
// transport request keeps the connection open for another; every other branch returns, and the
// accept loop's lambda then closes it.
void FakeAdbServer::Serve(int connection) {
    std::string header, request;
    while (ReadExact(connection, header, 4) &&
           ReadExact(connection, request, std::stoul(header, nullptr, 16))) {
        {
            std::lock_guard lock(m_lock);
            m_requests.push_back(request);
        }
        if (request == "host:version") {
            SendAll(connection, "OKAY00040029");
            return;
        }
        if (request == "host:devices") {
            std::string list;
            {
                std::lock_guard lock(m_lock);
                const char* state = m_state == DeviceState::Ready          ? "device"
                                    : m_state == DeviceState::Unauthorized ? "unauthorized"
                                                                           : "offline";
                // One ready device "A" gives "A\tdevice\n", nine bytes, sent as "OKAY0009" and the
                // line. When unplugged, the list is empty.
                for (const std::string& serial : m_serials)
                    if (!m_bGone) list += serial + "\t" + state + "\n";
            }
            SendAll(connection, "OKAY" + Hex4(list.size()) + list);
            return;
        }
        // Called with m_lock free, as it takes that lock itself.
        const std::optional<std::string> error = TransportError(request);
        if (request.find(":wait-for-") != std::string::npos) {
            // adb's server answers once a device is there: none comes, so the client waits
            // until it goes away or the server stops.
            if (error && error->starts_with("no devices")) WaitReadable(connection, -1);
            if (error) SendAll(connection, "FAIL" + Hex4(error->size()) + *error);
            return;
        }
        if (error) {
            SendAll(connection, "FAIL" + Hex4(error->size()) + *error);
            return;
        }
        // An empty feature list keeps the client to plain "shell:" requests, the form matched
        // below.
        if (request.ends_with(":features")) {
            SendAll(connection, "OKAY0000");
            return;
        }
        if (request.starts_with("host:tport:")) {
            // The transport's id, 8 bytes little-endian; the next request follows on this
            // connection.
            SendAll(connection, std::string("OKAY\x01\0\0\0\0\0\0\0", 12));
            continue;
        }
        if (request.starts_with("shell:") && request.find("logcat") != std::string::npos) {
            SendAll(connection, "OKAY");
            if (const size_t option = request.find("-T"); option != std::string::npos) {
                // adb's client puts each argument in single quotes: '-T' '12-15 08:00:11.000'.
                const size_t start = request.find_first_not_of("' ", option + 2);
                const std::string time = request.substr(start, request.find('\'', start) - start);
                std::lock_guard lock(m_lock);
                // DeviceLog puts lines in both queue and buffer, so the queue is emptied before
                // the replay or they would be sent twice. Times compare as text because their
                // fields have fixed widths: from 08:00:11.000 on, a line of 08:00:10.999 is left
                // out and one of 08:00:11.000 is sent.
                m_queue.clear();
                for (const std::string& line : m_buffer)
                    if (line.substr(0, time.size()) >= time) m_queue.push_back(line);
            }
            StreamLog(connection);
            return;
        }
        // Any other command is a question about the device's processes.
        if (request.starts_with("shell:")) {
            std::lock_guard lock(m_lock);
            // Shell output carries no length; closing the connection marks its end.
            SendAll(connection, "OKAY" + m_processList);
            return;
        }
        const std::string failure = "unknown request";
        SendAll(connection, "FAIL" + Hex4(failure.size()) + failure);
        return;
    }
}

// The order matters: an unplugged device fails even when named, and state comes before the count
// of serials. Serve looks for the words "no devices" to decide whether a wait blocks, so that
// wording must stay.
std::optional<std::string> FakeAdbServer::TransportError(const std::string& request) {
    const bool forDevice = request.starts_with("host:tport:") || request.ends_with(":features") ||
                           request.find(":wait-for-") != std::string::npos;
    if (!forDevice) return std::nullopt;
    std::lock_guard lock(m_lock);
    if (m_bGone) return "no devices/emulators found";
    if (m_state == DeviceState::Offline) return "device offline";
    if (m_state == DeviceState::Unauthorized)
        return "device unauthorized.\nThis adb server's $ADB_VENDOR_KEYS is not set\n"
               "Try 'adb kill-server' if that seems wrong.\n"
               "Otherwise check for a confirmation dialog on your device.";
    const bool named =
        request.starts_with("host-serial:") || request.starts_with("host:tport:serial:");
    if (named) return std::nullopt;
    if (m_serials.empty()) return "no devices/emulators found";
    if (m_serials.size() > 1) return "more than one device/emulator";
    return std::nullopt;
}

void FakeAdbServer::StreamLog(int connection) {
    for (;;) {
        std::deque<std::string> chunks;
        bool ended;
        {
            std::lock_guard lock(m_lock);
            if (m_bGone) return;
            // Queue and end flag are taken in one locked step, so bytes queued before EndStream
            // still go out. Sending happens after the lock is released, so a slow client does not
            // hold up the test's calls.
            chunks.swap(m_queue);
            ended = m_bStreamEnded;
        }
        for (const std::string& chunk : chunks) SendAll(connection, chunk);
        if (ended) return;
        if (!WaitReadable(connection, m_streamFd)) return;
        uint64_t news;
        // Success resets the counter, and the next round takes all that was queued. Failure means
        // the connection caused the wakeup.
        if (::read(m_streamFd, &news, sizeof news) > 0) continue;
        // The client sends nothing on this connection, so readable means it went away.
        char byte;
        const ssize_t n = ::recv(connection, &byte, 1, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN)) {
            std::lock_guard lock(m_lock);
            m_bLeftByClient = true;
            return;
        }
    }
}
