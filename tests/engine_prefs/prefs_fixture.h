/*
 * Gives tests byte-level file helpers and a base fixture that SetUp and TearDown wrap around each
 * test. SetUp makes an empty directory and attaches a log listener, and TearDown detaches the
 * listener and deletes the directory. The listener fills messages_, which Logged searches, while
 * File and AsideNames work on dir_. A derived fixture that overrides SetUp has to call this one
 * before it uses dir_.
 */
#pragma once
// A scratch data directory per test and a record of the engine log's warnings and errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace prefs_test {

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterized tests have slashes in their names, as in Backends/PrefsValuesTest, and
        // each slash would add a directory level.
        for (char& c : name)
            if (c == '/')
                c = '_';
        // The process id keeps test processes that run side by side out of each other's
        // directories.
        dir_ = std::filesystem::temp_directory_path() /
               ("paintline_prefs_" + std::to_string(getpid()) + "_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Log::SetConsole(false);
        // The callback holds this, so it must be removed before the fixture goes away.
        listener_ = engine::Log::AddListener([this](const engine::LogRecord& record) {
            if (record.level >= engine::LogLevel::Warning)
                messages_.emplace_back(record.text);
        });
    }

    void TearDown() override {
        engine::Log::RemoveListener(listener_);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path File() const { return dir_ / "prefs.db"; }

    // Names in the data directory that start with prefs.db.corrupt-.
    std::vector<std::string> AsideNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("prefs.db.corrupt-", 0) == 0)
                names.push_back(name);
        }
        // Directory iteration has no defined order, so sorting keeps comparisons stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    bool Logged(const std::string& part) const {
        for (const auto& message : messages_)
            if (message.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::filesystem::path dir_;
    std::vector<std::string> messages_;
    int listener_ = 0;
};

}  // namespace prefs_test
