#pragma once
// Stand-in for the publisher's SDK: initialise, a ready listener called once shortly after, a
// ready test, and level start, failure and completion notices written to the analytics file.
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/inplace_function.h"

namespace engine {

class PublisherSdk : public EngineExtension, public EngineSystem {
public:
    // Real seconds between Initialize and ready, like a network handshake (simulated headless).
    static constexpr double kReadyDelay = 0.25;

    explicit PublisherSdk(Engine& eng);
    ~PublisherSdk() override;

    static PublisherSdk& Current() { return Engine::Current().Extension<PublisherSdk>(); }

    // Called once on the main thread when the SDK becomes ready (at once if it already is).
    void SetReadyListener(InplaceFunction<void()> listener);
    void Initialize();
    bool IsInitialized() const { return initialized_; }
    bool IsReady() const { return ready_; }

    // The custom text and attributes of the real SDK's notices are not kept.
    void NotifyLevelStart(int level, std::string_view custom = {});
    void NotifyLevelFail(int level, std::string_view custom = {});
    void NotifyLevelComplete(int level, std::string_view custom = {});

    void EndOfFrame() override;

private:
    Engine& eng_;
    InplaceFunction<void()> listener_;
    bool initialized_ = false;
    bool ready_ = false;
    double initializedAt_ = 0.0;
};

}  // namespace engine
