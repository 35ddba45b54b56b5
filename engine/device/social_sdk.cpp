/*
 * Simulates an SDK whose initialisation finishes at the next EndOfFrame, never inside Initialize
 * itself, so callers always get their callback later.
 */
#include "engine/device/social_sdk.h"

#include "engine/device/analytics_log.h"

namespace engine {

SocialSdk::SocialSdk(Engine& eng) : eng_(eng) {
    eng_.AddSystem(this);
}

SocialSdk::~SocialSdk() {
    eng_.RemoveSystem(this);
}

void SocialSdk::Initialize(InplaceFunction<void()> onInitialized) {
    if (initialized_)
        return;
    pending_ = std::move(onInitialized);
    initializing_ = true;
}

void SocialSdk::EndOfFrame() {
    if (!initializing_)
        return;
    initializing_ = false;
    initialized_ = true;
    eng_.Extension<AnalyticsLog>().Write("social", "initialize");
    // Moved to a local and pending_ emptied before the call, so the callback runs with this
    // object's state already settled.
    InplaceFunction<void()> done = std::move(pending_);
    pending_ = {};
    if (done)
        done();
}

// Counts and logs whether or not Initialize has been called.
void SocialSdk::ActivateApp() {
    ++activations_;
    eng_.Extension<AnalyticsLog>().Write("social", "app_activation");
}

}  // namespace engine
