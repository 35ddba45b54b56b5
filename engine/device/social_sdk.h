#pragma once
// Stand-in for the social-network SDK: initialise with a completion callback (called on the main
// thread at the end of the frame) and app-activation reports, written to the analytics file.
#include "engine/core/engine.h"
#include "engine/core/inplace_function.h"

namespace engine {

class SocialSdk : public EngineExtension, public EngineSystem {
public:
    explicit SocialSdk(Engine& eng);
    ~SocialSdk() override;

    static SocialSdk& Current() { return Engine::Current().Extension<SocialSdk>(); }

    bool IsInitialized() const { return initialized_; }
    // A second call while one is under way replaces the callback; once initialised it is ignored.
    void Initialize(InplaceFunction<void()> onInitialized = {});
    void ActivateApp();
    int activations() const { return activations_; }

    void EndOfFrame() override;

private:
    Engine& eng_;
    InplaceFunction<void()> pending_;
    bool initializing_ = false;
    bool initialized_ = false;
    int activations_ = 0;
};

}  // namespace engine
