/*
 * Forwards level events to the publisher SDK while the component is enabled. Failures and
 * completions carry their level number in the event, whereas the first input of a game carries
 * none, so the start handler looks the level up in the run data. Each handler fetches the SDK
 * afresh and checks that it is ready.
 */
#include "analytics/analytics_veyra.h"

#include "engine/core/log.h"
#include "engine/device/publisher_sdk.h"
#include "framework/game/motor.h"
#include "framework/level/events_manager.h"
#include "framework/level/instance_datas.h"

namespace Corvane::Analytics {

PL_REGISTER_COMPONENT(AnalyticsVeyra);

using Framework::Game::Motor;
using Framework::Level::EventsManager;
using Framework::Level::InstanceDatas;

// A motor or hub that does not exist yet is skipped, and its events stay unconnected until the
// component is next enabled.
void AnalyticsVeyra::OnEnable() {
    if (Motor* motor = Motor::Instance())
        connections.Connect(motor->OnGameGotFirstInputAfterGameStart, this,
                            &AnalyticsVeyra::OnGameGotFirstInputAfterGameStart);
    if (EventsManager* hub = EventsManager::Hub()) {
        connections.Connect(hub->AfterLevelComplete, this, &AnalyticsVeyra::AfterLevelComplete);
        connections.Connect(hub->AfterLevelFail, this, &AnalyticsVeyra::AfterLevelFail);
    }
}

void AnalyticsVeyra::OnDisable() {
    connections.DisconnectAll();
}

void AnalyticsVeyra::OnGameGotFirstInputAfterGameStart() {
    engine::PublisherSdk& sdk = engine::PublisherSdk::Current();
    if (!sdk.IsReady())
        return;
    // The run data lives beside the hub on the level manager's object.
    Motor* motor = Motor::Instance();
    // Asking for the plain component type is enough here, since it only serves to reach its
    // neighbour.
    engine::Component* levelManager = motor ? motor->LevelManager<engine::Component>() : nullptr;
    InstanceDatas* datas = levelManager ? levelManager->GetComponent<InstanceDatas>() : nullptr;
    // Without run data there is no level number, so no start is reported.
    if (!datas)
        return;
    engine::Log::Info("<color='blue'>Veyra -> OnStartGame</color>");
    sdk.NotifyLevelStart(datas->GetCurrentLevel());
}

void AnalyticsVeyra::AfterLevelFail(std::int32_t nLevel) {
    engine::PublisherSdk& sdk = engine::PublisherSdk::Current();
    if (!sdk.IsReady())
        return;
    engine::Log::Info("<color='orange'>Veyra -> OnLevelFailed</color>");
    sdk.NotifyLevelFail(nLevel);
}

void AnalyticsVeyra::AfterLevelComplete(std::int32_t nLevel) {
    engine::PublisherSdk& sdk = engine::PublisherSdk::Current();
    if (!sdk.IsReady())
        return;
    engine::Log::Info("<color='green'>Veyra -> AfterLevelComplete</color>");
    sdk.NotifyLevelComplete(nLevel);
}

}  // namespace Corvane::Analytics
