#pragma once
// Game time (scaled), real time, frame time and the fixed step, read from the running engine.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0.0;          // game time, scaled
    double unscaledTime = 0.0;  // real time since start (simulated in headless runs)
    double fixedTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;
    // A paused game (Engine::SetGamePaused): game time stands still whatever the time scale.
    bool gamePaused = false;
    double pausedTime = 0.0;  // real time spent with the game paused or the time scale at 0

    // The share of real time that becomes game time in the coming frame.
    float effectiveScale() const { return gamePaused ? 0.0f : timeScale; }
    // Game time plus the time it stood still: the clock of input scripts and screenshots, which
    // go on while the game is paused and equal game time in a run that never stops it.
    double sessionTime() const { return time + pausedTime; }
};

class Time {
public:
    static float time();
    static double timeAsDouble();
    // Inside OnFixedUpdate this is the fixed step, as physics code expects.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount();
};

class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
