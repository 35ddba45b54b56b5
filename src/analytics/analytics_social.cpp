/*
 * Sends the start and each resume through one routine, which activates an initialised SDK at once
 * and otherwise hands the activation to Initialize as its callback.
 */
#include "analytics/analytics_social.h"

#include "engine/core/engine.h"
#include "engine/device/social_sdk.h"

namespace Corvane::Analytics {

PL_REGISTER_COMPONENT(AnalyticsSocial);

void AnalyticsSocial::OnCreate() {
    connections.Connect(engine::Engine::Current().applicationPause, this,
                        &AnalyticsSocial::OnApplicationPause);
}

void AnalyticsSocial::OnDestroy() {
    connections.DisconnectAll();
}

void AnalyticsSocial::OnStart() {
    InitializeAndActivate();
}

void AnalyticsSocial::OnApplicationPause(bool bPaused) {
    // The event is raised with true on pausing too; only the return counts.
    if (!bPaused)
        InitializeAndActivate();
}

void AnalyticsSocial::InitializeAndActivate() {
    engine::SocialSdk& sdk = engine::SocialSdk::Current();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    engine::SocialSdk* target = &sdk;
    sdk.Initialize([target] { target->ActivateApp(); });
}

}  // namespace Corvane::Analytics
