#pragma once
// Helpers that several test programs share: fixture folders, locales, UTF-16 bytes.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

// Tests whether `done` holds until it does or `limit` has passed; true when it did. For
// conditions that another process or a thread without a signal of its own brings about.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A folder of its own for each test's fixtures, removed afterwards.
class TempDir {
public:
    TempDir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 ("pellucor-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }

    std::string Write(const std::string& name, std::string_view bytes) const {
        const auto file = m_path / name;
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return file.string();
    }
    std::string Path(const std::string& name) const { return (m_path / name).string(); }
    static void Append(const std::string& path, std::string_view bytes) {
        std::ofstream(path, std::ios::binary | std::ios::app)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }

private:
    std::filesystem::path m_path;
};

// Makes LC_CTYPE of `name` the calling thread's locale for the scope; ok() is false when the
// locale is not installed.
class ThreadCType {
public:
    explicit ThreadCType(const char* name)
        : m_locale(newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0))) {
        if (m_locale) m_previous = uselocale(m_locale);
    }
    ~ThreadCType() {
        if (!m_locale) return;
        uselocale(m_previous);
        freelocale(m_locale);
    }
    bool ok() const { return m_locale != static_cast<locale_t>(0); }

private:
    locale_t m_locale;
    locale_t m_previous = static_cast<locale_t>(0);
};

// Compiles locale `name` (for example "ko_KR.EUC-KR") from its source and charmap into a
// folder of the process's own and points LOCPATH there, so that a test of another code set
// needs no locale installed on the machine. False when it could not be compiled.
inline bool CompileLocale(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return false;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pellucor-locales-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path target = dir / name;
    if (!std::filesystem::exists(target / "LC_CTYPE")) {
        const std::string command = "localedef -c -i " + name.substr(0, dot) + " -f " +
                                    name.substr(dot + 1) + " " + target.string() +
                                    " >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1) return false;
    }
    setenv("LOCPATH", dir.c_str(), 1);
    return std::filesystem::exists(target / "LC_CTYPE");
}

// The bytes of UTF-16 little-endian text.
inline std::string LittleEndian(std::u16string_view units) {
    std::string bytes;
    for (const char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}
