#pragma once
// Makes sure the social-network SDK is initialised and reports an app activation on the first
// frame and on every return from the background.
#include "engine/core/component.h"
#include "engine/core/connection.h"

namespace Corvane::Analytics {

class AnalyticsSocial : public engine::Component, public engine::SceneSingleton<AnalyticsSocial> {
    PL_COMPONENT(AnalyticsSocial, engine::Component, "Corvane.Analytics.AnalyticsSocial")
public:
    void OnApplicationPause(bool bPaused);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // Lasts from creation to destruction.
    engine::Connections connections;

private:
    void InitializeAndActivate();
};

}  // namespace Corvane::Analytics
