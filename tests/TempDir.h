/*
 * Makes a directory under the system's temporary folder, named after the running test and the
 * process, and deletes it with its contents when the object is destroyed. Fixture files are
 * written into it and handed back as full paths.
 */
#pragma once
// A folder of its own for each test's fixtures, removed afterwards.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <unistd.h>

class TempDir {
public:
    TempDir() {
        // This is null outside a running test, so an object has to be made within one.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 ("pellucor-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                  std::to_string(::getpid()));
        // Clears what an interrupted run with the same process number may have left.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }

    std::string Write(const std::string& name, std::string_view bytes) const {
        const auto file = m_path / name;
        // The temporary stream closes at the end of this statement, before the path is returned
        // for reading.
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
