#pragma once
// Waiting on a running game by its own progress, read from the session it records (--record):
// the frames it has made and the game time they reached. A loaded machine only makes the wait
// longer; a wait fails when the game stops making frames or its game time runs past what the
// step may take.
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace sturdiness {

struct GameProgress {
    std::uint64_t frames = 0;
    double gameSeconds = 0.0;
};

// What the recording says so far; read incrementally, so polling a long session stays cheap.
class RecordingWatch {
public:
    explicit RecordingWatch(std::string file) : file_(std::move(file)) {}

    const GameProgress& Read() {
        std::ifstream in(file_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset_));
        std::string line;
        while (std::getline(in, line)) {
            if (in.eof())
                break;  // an unfinished line: read again once it is whole
            offset_ += line.size() + 1;
            unsigned long long n = 0;
            double seconds = 0.0;
            if (std::sscanf(line.c_str(), "frame %llu %lf", &n, &seconds) == 2) {
                progress_.frames = n;
                progress_.gameSeconds += seconds;
            }
        }
        return progress_;
    }

private:
    std::string file_;
    std::size_t offset_ = 0;
    GameProgress progress_;
};

enum class WaitEnd { Done, Stalled, OutOfGameTime, Ended };

inline const char* Describe(WaitEnd e) {
    switch (e) {
        case WaitEnd::Done:
            return "done";
        case WaitEnd::Stalled:
            return "the game made no frame for two minutes";
        case WaitEnd::OutOfGameTime:
            return "the game time allowed for this step ran out";
        case WaitEnd::Ended:
            return "the game ended";
    }
    return "?";
}

// Polls `done` while the game plays: at most `gameSeconds` more of game time, and never two
// minutes of wall time without a new frame. `running` says whether the game process is alive.
template <class Done, class Running>
WaitEnd WaitWhilePlaying(RecordingWatch& watch, double gameSeconds, Done done, Running running,
                         double stallSeconds = 120.0) {
    using Clock = std::chrono::steady_clock;
    const double until = watch.Read().gameSeconds + gameSeconds;
    std::uint64_t lastFrames = watch.Read().frames;
    auto lastProgress = Clock::now();
    for (;;) {
        if (done())
            return WaitEnd::Done;
        if (!running())
            return done() ? WaitEnd::Done : WaitEnd::Ended;
        const GameProgress& p = watch.Read();
        if (p.gameSeconds > until)
            return done() ? WaitEnd::Done : WaitEnd::OutOfGameTime;
        if (p.frames != lastFrames) {
            lastFrames = p.frames;
            lastProgress = Clock::now();
        } else if (Clock::now() - lastProgress > std::chrono::duration<double>(stallSeconds)) {
            return WaitEnd::Stalled;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace sturdiness
