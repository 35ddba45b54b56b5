/*
 * Reads and sets the clock values held by the current engine; nothing is cached here, so an engine
 * must be current for each call.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace engine {
namespace {
TimeState& T() {
    return Engine::Current().time();
}
}  // namespace

float Time::time() {
    // Float steps widen as the clock grows, to 1/64 s at 131072 s; timeAsDouble keeps the full
    // precision.
    return static_cast<float>(T().time);
}
double Time::timeAsDouble() {
    return T().time;
}
float Time::deltaTime() {
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(T().unscaledTime);
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
float Time::fixedTime() {
    return static_cast<float>(T().fixedTime);
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, so game time can stop but not be set to run backwards.
    T().timeScale = scale < 0.0f ? 0.0f : scale;
}
std::uint64_t Time::frameCount() {
    return T().frameCount;
}

int Application::targetFrameRate() {
    return T().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    T().targetFrameRate = fps;
}

}  // namespace engine
