/*
 * Records each log line's text and level through a listener, and gives a test its own engine to
 * step frame by frame. The capture outlives the engine, so it listens while the engine is built
 * and torn down.
 */
#pragma once
// A fresh engine per test, with the console log silenced and log lines captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace testing_support {

class LogCapture {
public:
    LogCapture() {
        // The listener holds this object's address, hence the deleted copies and the removal in
        // the destructor.
        id_ = engine::Log::AddListener([this](const engine::LogRecord& r) {
            lines.emplace_back(r.text);
            levels.push_back(r.level);
        });
    }
    ~LogCapture() { engine::Log::RemoveListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::string& needle) const {
        for (const auto& l : lines)
            if (l.find(needle) != std::string::npos)
                return true;
        return false;
    }
    int Count(const std::string& exact) const {
        int n = 0;
        for (const auto& l : lines)
            if (l == exact)
                ++n;
        return n;
    }
    void Clear() {
        lines.clear();
        levels.clear();
    }

    // Entry i here and in `levels` comes from the same record.
    std::vector<std::string> lines;
    std::vector<engine::LogLevel> levels;

private:
    int id_;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { engine::Log::SetConsole(false); }
    ~EngineTest() override {
        // Destroyed before the console returns, so lines logged during teardown stay off it.
        eng.reset();
        engine::Log::SetConsole(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            eng->Step();
    }

    // Must stay declared before `eng`: members are destroyed in reverse order.
    LogCapture log;
    std::unique_ptr<engine::Engine> eng = std::make_unique<engine::Engine>();
};

}  // namespace testing_support
