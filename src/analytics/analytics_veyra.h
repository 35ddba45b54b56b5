#pragma once
// Reports level starts, failures and completions with their level numbers to the publisher SDK.
// Events that arrive before the SDK is ready are dropped, not queued.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/connection.h"

namespace Corvane::Framework::Level {
class EventsManager;
}

namespace Corvane::Analytics {

class AnalyticsVeyra : public engine::Component, public engine::SceneSingleton<AnalyticsVeyra> {
    PL_COMPONENT(AnalyticsVeyra, engine::Component, "Corvane.Analytics.AnalyticsVeyra")
public:
    void AfterLevelComplete(std::int32_t nLevel);
    void AfterLevelFail(std::int32_t nLevel);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameGotFirstInputAfterGameStart();

    // Ended on disable; each connection keeps its own source.
    engine::Connections connections;
};

}  // namespace Corvane::Analytics
