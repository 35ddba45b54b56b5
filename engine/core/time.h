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
