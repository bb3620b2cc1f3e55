#pragma once
// A file written whole or not at all: the bytes go to a temporary file beside the target,
// which takes the target's name only once every byte is on the disk. A failure leaves the
// target as it was and no temporary file behind.
#include <cstddef>
#include <string>
#include <string_view>

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();

    // Starts writing what will become `target` (in the file system's bytes).
    bool Create(const std::string& target);
    // Buffered; false once any write failed.
    bool Write(std::string_view bytes);
    // Puts the bytes on the disk and gives them the target's name.
    bool Commit();

    // The errno of the first failure, or 0.
    int GetError() const noexcept { return m_nError; }

private:
    bool Flush();
    void Fail(int error) noexcept;

    static constexpr size_t kBufferBytes = size_t(1) << 20;

    int m_fd = -1;
    int m_nError = 0;
    std::string m_strTarget;
    std::string m_strTemp;
    std::string m_buffer;
};
