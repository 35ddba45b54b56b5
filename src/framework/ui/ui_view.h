#pragma once
// Base of every screen's logic. It sits next to a package view (engine::ui::View) on the same
// object and turns the motor's 30 lifecycle and state events, the 27 level events and the coin
// balance change into calls of its virtual hooks, and the view's visibility reports into OnShow
// and OnHide. A screen reacts by overriding hooks; every hook does nothing here.
//
// The 58 relays and the visibility listener are subscribed before the first frame and removed
// when the component is disabled. Enabling it again after that subscribes them again (once:
// a view that is already subscribed is left alone), so a screen that was switched off and on
// keeps following the game. Subclasses that override OnEnable, OnStart or OnDisable call the
// base step.
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/view.h"
#include "framework/game/state.h"

namespace Corvane::Framework::Game {
class Motor;
}
namespace Corvane::Framework::Level {
class EventsManager;
}
namespace Corvane::Framework::Storage {
class InventoryManager;
}

namespace Corvane::Framework::UI {

class UIView : public engine::Component {
    PL_COMPONENT(UIView, engine::Component, "Corvane.Framework.UI.UIView")
    PL_FIELDS(UIView, PL_FIELD(view))
public:
    // Called with the package view's visibility: OnShow on exactly 1 in the visible state,
    // OnHide on exactly 0 in the not-visible state; animation steps and the showing and hiding
    // states are ignored.
    void OnVisibilityChange(float f);

    // The package view this component follows.
    engine::ui::View* GetView() const { return view.get(); }

protected:
    using GameState = Game::GameState;

    // Creation: reports a missing package view, nothing else.
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

    // --- lifecycle hooks, in the order of the motor's events --------------------------------
    virtual void BeforeGameInitialize() {}
    virtual void OnGameInitialize() {}
    virtual void AfterGameInitialize() {}
    virtual void BeforeStateChange(GameState /*gsOld*/, GameState /*gsNew*/) {}
    virtual void OnStateChange(GameState /*gsOld*/, GameState /*gsNew*/) {}
    virtual void AfterStateChange(GameState /*gsOld*/, GameState /*gsNew*/) {}
    virtual void BeforeLaunchNewGame(bool /*bIsRematch*/) {}
    virtual void OnLaunchNewGame(bool /*bIsRematch*/) {}
    virtual void AfterLaunchNewGame(bool /*bIsRematch*/) {}
    virtual void BeforeGameStart() {}
    virtual void OnGameStart() {}
    virtual void AfterGameStart() {}
    virtual void BeforeGamePause() {}
    virtual void OnGamePause() {}
    virtual void AfterGamePause() {}
    virtual void BeforeGameResume() {}
    virtual void OnGameResume() {}
    virtual void AfterGameResume() {}
    virtual void BeforeGameRevive() {}
    virtual void OnGameRevive() {}
    virtual void AfterGameRevive() {}
    virtual void BeforeGameWaitingUserActionAtFinish(bool /*bWin*/) {}
    virtual void OnGameWaitingUserActionAtFinish(bool /*bWin*/) {}
    virtual void AfterGameWaitingUserActionAtFinish(bool /*bWin*/) {}
    virtual void BeforeGameFinish(bool /*bWin*/) {}
    virtual void OnGameFinish(bool /*bWin*/) {}
    virtual void AfterGameFinish(bool /*bWin*/) {}
    virtual void BeforeGameExit() {}
    virtual void OnGameExit() {}
    virtual void AfterGameExit() {}

    // --- level hooks ------------------------------------------------------------------------
    virtual void BeforeLevelChange(std::int32_t /*nLevel*/) {}
    virtual void OnLevelChange(std::int32_t /*nLevel*/) {}
    virtual void AfterLevelChange(std::int32_t /*nLevel*/) {}
    virtual void BeforeLevelStart(std::int32_t /*nLevel*/) {}
    virtual void OnLevelStart(std::int32_t /*nLevel*/) {}
    virtual void AfterLevelStart(std::int32_t /*nLevel*/) {}
    virtual void BeforeLevelComplete(std::int32_t /*nLevel*/) {}
    virtual void OnLevelComplete(std::int32_t /*nLevel*/) {}
    virtual void AfterLevelComplete(std::int32_t /*nLevel*/) {}
    virtual void BeforeLevelFail(std::int32_t /*nLevel*/) {}
    virtual void OnLevelFail(std::int32_t /*nLevel*/) {}
    virtual void AfterLevelFail(std::int32_t /*nLevel*/) {}
    virtual void BeforeLevelDraw(std::int32_t /*nLevel*/) {}
    virtual void OnLevelDraw(std::int32_t /*nLevel*/) {}
    virtual void AfterLevelDraw(std::int32_t /*nLevel*/) {}
    virtual void BeforeStageComplete(std::int32_t /*nStage*/) {}
    virtual void OnStageComplete(std::int32_t /*nStage*/) {}
    virtual void AfterStageComplete(std::int32_t /*nStage*/) {}
    virtual void BeforeStageChange(std::int32_t /*nStage*/) {}
    virtual void OnStageChange(std::int32_t /*nStage*/) {}
    virtual void AfterStageChange(std::int32_t /*nStage*/) {}
    virtual void BeforeLevelProgressValueChange(float /*fMin*/, float /*fMax*/, float /*fVal*/) {}
    virtual void OnLevelProgressValueChange(float /*fMin*/, float /*fMax*/, float /*fVal*/) {}
    virtual void AfterLevelProgressValueChange(float /*fMin*/, float /*fMax*/, float /*fVal*/) {}
    virtual void BeforeScoreValueChange(std::int32_t /*nScore*/) {}
    virtual void OnScoreValueChange(std::int32_t /*nScore*/) {}
    virtual void AfterScoreValueChange(std::int32_t /*nScore*/) {}

    // --- storage and visibility -------------------------------------------------------------
    virtual void AfterStorageCoinsCountChange() {}
    virtual void OnShow() {}
    virtual void OnHide() {}

private:
    void SubscribeRelays();
    void UnsubscribeRelays();

    engine::Ref<engine::ui::View> view;

    // Where the relays were subscribed, so that exactly those are removed even if a module was
    // replaced meanwhile. A copy of the component starts unsubscribed.
    struct Relays {
        bool active = false;
        engine::Ref<engine::ui::View> view;
        engine::Ref<Game::Motor> motor;
        engine::Ref<Level::EventsManager> hub;
        engine::Ref<Storage::InventoryManager> inventory;
        Relays() = default;
        Relays(const Relays&) {}
        Relays& operator=(const Relays&) { return *this; }
    };
    Relays relays;
};

}  // namespace Corvane::Framework::UI
