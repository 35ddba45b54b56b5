#pragma once
// A game scene with the framework's screens built in code: a motor with its holder, statistics,
// inventory and a level-manager stand-in (hub and run data), a stand-in for the gameplay level
// manager's part of the flow, a canvas with the five screens and their buttons, and a UI manager.
// Taps go through the event system at the centre of a named UI object, as input scripts do.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/fields.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/view.h"
#include "framework/level/events_manager.h"
#include "framework/ui/ui_controller.h"
#include "framework/ui/ui_events.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/view/view_finish.h"
#include "framework/ui/view/view_loading.h"
#include "framework/ui/view/view_main.h"
#include "framework/ui/view/view_play.h"
#include "framework/ui/view/view_settings.h"
#include "support/game_fixture.h"

namespace ui_scene {

using engine::GameObject;
using engine::Vector2;
using engine::ui::View;
namespace FUI = Corvane::Framework::UI;
namespace Views = Corvane::Framework::UI::View;

// The game's own UI manager in miniature: the main screen after a launch instead of the play
// screen. Derives directly from the framework's manager, so the motor registers it.
class MainAfterLaunchUIManager : public FUI::UIManager {
    PL_COMPONENT(MainAfterLaunchUIManager, FUI::UIManager, "Test.MainAfterLaunchUIManager")
protected:
    void AfterLaunchNewGame(bool /*bIsRematch*/) override {
        uiController->HideView(viewLoading.get(), false);
        uiController->ShowSolo(viewMain.get(), false);
    }
};

// The gameplay level manager's share of the road: launch after initialisation, finish on the
// level's completion or failure.
class GameFlowStandIn : public engine::Component {
    PL_COMPONENT(GameFlowStandIn, engine::Component, "Test.GameFlowStandIn")
protected:
    void OnEnable() override {
        Motor()->AfterGameInitialize.Subscribe(this, &GameFlowStandIn::Launch);
        Hub()->OnLevelComplete.Subscribe(this, &GameFlowStandIn::Won);
        Hub()->OnLevelFail.Subscribe(this, &GameFlowStandIn::Lost);
    }

private:
    static Corvane::Framework::Game::Motor* Motor() {
        return Corvane::Framework::Game::Motor::Instance();
    }
    static Corvane::Framework::Level::EventsManager* Hub() {
        return Corvane::Framework::Level::EventsManager::Hub();
    }
    void Launch() { Motor()->LaunchNewGame(false); }
    void Won(std::int32_t) { Motor()->FinishGame(true); }
    void Lost(std::int32_t) { Motor()->FinishGame(false); }
};

// Notes every show and hide the UI manager's events publish: "+Name" after a show, "-Name"
// after a hide.
struct ViewLog {
    std::vector<std::string> lines;
    void Shown(View* v) { lines.push_back("+" + v->gameObject()->name()); }
    void Hidden(View* v) { lines.push_back("-" + v->gameObject()->name()); }
    void Watch(FUI::UIEvents* events) {
        events->AfterViewShow.Subscribe(this, &ViewLog::Shown);
        events->AfterViewHide.Subscribe(this, &ViewLog::Hidden);
    }
};

class UiSceneTest : public testing_support::GameTest {
protected:
    using GameState = Corvane::Framework::Game::GameState;

    // The scene goes before the log of views it reports to.
    ~UiSceneTest() override { eng.reset(); }

    // Sets an authored field through its registration, the way content does.
    template <class T>
    static void SetField(engine::Component* c, std::string_view name, const T& value) {
        const engine::FieldInfo* f = engine::FindField(c->GetType(), name);
        ASSERT_NE(f, nullptr) << "no field " << name << " on " << c->GetType().name;
        *static_cast<T*>(f->address(static_cast<engine::Object*>(c))) = value;
    }
    template <class T>
    static void SetRef(engine::Component* c, std::string_view name, T* target) {
        SetField(c, name, engine::Ref<T>(target));
    }

    GameObject* MakeRect(GameObject* parent, const std::string& name, Vector2 centre,
                         Vector2 size) {
        GameObject* go = eng->CreateGameObject(name, parent->transform());
        auto* rt = go->AddComponent<engine::ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = Vector2(0.0f);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return go;
    }
    GameObject* MakeFullRect(GameObject* parent, const std::string& name) {
        GameObject* go = eng->CreateGameObject(name, parent->transform());
        auto* rt = go->AddComponent<engine::ui::RectTransform>();
        rt->anchorMin = Vector2(0.0f);
        rt->anchorMax = Vector2(1.0f);
        rt->sizeDelta = Vector2(0.0f);
        return go;
    }
    engine::ui::Button* MakeButton(GameObject* parent, const std::string& name, Vector2 centre) {
        GameObject* go = MakeRect(parent, name, centre, {300.0f, 150.0f});
        go->AddComponent<engine::ui::Image>();
        return go->AddComponent<engine::ui::Button>();
    }
    engine::ui::Text* MakeText(GameObject* parent, const std::string& name) {
        return MakeRect(parent, name, {540.0f, 1800.0f}, {300.0f, 80.0f})
            ->AddComponent<engine::ui::Text>();
    }
    // A full-screen screen: the package view and the framework's view component next to it.
    template <class V>
    V* MakeScreen(GameObject* canvas, const std::string& name, View** packageView) {
        GameObject* go = MakeFullRect(canvas, name);
        // Authored before creation, as a loaded scene would be.
        go->SetActive(false);
        *packageView = go->AddComponent<View>();
        V* v = go->AddComponent<V>();
        SetRef(v, "view", *packageView);
        go->SetActive(true);
        return v;
    }

    // The whole scene; `gameManager` picks the game-like manager (main screen after a launch).
    // Objects are added in scene order: modules, screens and UI manager, then the motor, so that
    // the manager hears BeforeGameInitialize and the screens subscribe before the motor starts.
    void BuildUiScene(bool gameManager = true) {
        GameObject* motorGo = eng->CreateGameObject("Motor");
        motorGo->SetActive(false);
        motor = motorGo->AddComponent<Motor>();
        motorGo->AddComponent<Corvane::Framework::Game::State>();
        AddStats();
        AddInventory();
        AddLevelManager();
        eng->CreateGameObject("GameFlow")->AddComponent<GameFlowStandIn>();

        GameObject* canvas = eng->CreateGameObject("Canvas");
        canvas->SetActive(false);
        canvas->AddComponent<engine::ui::Canvas>();

        loading = MakeScreen<Views::ViewLoading>(canvas, "ViewLoading", &vLoading);

        main = MakeScreen<Views::ViewMain>(canvas, "ViewMain", &vMain);
        mainPlay = MakeButton(vMain->gameObject(), "ButtonPlay", {540.0f, 600.0f});
        mainSettings = MakeButton(vMain->gameObject(), "ButtonSettings", {900.0f, 1800.0f});
        SetRef(main, "goButtonPlay", mainPlay->gameObject());
        SetRef(main, "goButtonSettings", mainSettings->gameObject());

        play = MakeScreen<Views::ViewPlay>(canvas, "ViewPlay", &vPlay);
        GameObject* pg = vPlay->gameObject();
        play->tmpLevelFrom = levelFrom = MakeText(pg, "TextLevelFrom");
        play->tmpLevelTo = levelTo = MakeText(pg, "TextLevelTo");
        play->tmpScore = score = MakeText(pg, "TextScore");
        play->tmpVirtualCurrency = coins = MakeText(pg, "TextCoins");
        GameObject* coinIcon = MakeRect(pg, "CoinIcon", {900.0f, 1800.0f}, {80.0f, 80.0f});
        play->trVirtualCurrencyIcon = coinIcon->transform();
        progress = MakeRect(pg, "SliderLevelProgress", {540.0f, 1700.0f}, {800.0f, 40.0f})
                       ->AddComponent<engine::ui::Slider>();
        play->sliderLevelProgress = progress;
        hints = MakeRect(pg, "ControlsHelpers", {540.0f, 400.0f}, {600.0f, 200.0f});
        hints->SetActive(false);
        play->goControlsHelpers = hints;
        play->buttonPause = MakeButton(pg, "ButtonPause", {150.0f, 1800.0f});
        play->buttonExit = MakeButton(pg, "ButtonExit", {150.0f, 1600.0f});

        finish = MakeScreen<Views::ViewFinish>(canvas, "ViewFinish", &vFinish);
        winScreen = MakeFullRect(vFinish->gameObject(), "WinScreen");
        failScreen = MakeFullRect(vFinish->gameObject(), "FailScreen");
        SetRef(finish, "goWinScreen", winScreen);
        SetRef(finish, "goFailScreen", failScreen);
        finish->buttonPlay = MakeButton(winScreen, "ButtonPlay", {540.0f, 500.0f});
        finish->buttonRetry = MakeButton(failScreen, "ButtonRetry", {540.0f, 500.0f});

        settings = MakeScreen<Views::ViewSettings>(canvas, "ViewSettings", &vSettings);
        AddScreens(canvas);

        GameObject* uiGo = eng->CreateGameObject("UIManager");
        uiGo->SetActive(false);
        uiManager = gameManager ? uiGo->AddComponent<MainAfterLaunchUIManager>()
                                : uiGo->AddComponent<FUI::UIManager>();
        SetRef(uiManager, "viewLoading", vLoading);
        SetRef(uiManager, "viewMain", vMain);
        SetRef(uiManager, "viewPlay", vPlay);
        SetRef(uiManager, "viewFinish", vFinish);
        SetRef(uiManager, "viewSettings", vSettings);
        uiGo->SetActive(true);
        viewLog.Watch(uiManager->Events());

        canvas->SetActive(true);
        motorGo->SetActive(true);
    }

    // Further screens of a suite, placed before the motor in the scene.
    virtual void AddScreens(GameObject* /*canvas*/) {}

    // The names of the package views visible now, oldest show first.
    static std::vector<std::string> Visible() {
        std::vector<std::string> names;
        for (const View* v : View::VisibleViews())
            names.push_back(v->gameObject()->name());
        return names;
    }

    // Press on the centre of the named UI object in one frame, release in the next (a button
    // clicks on release).
    void Press(std::string_view name) {
        const std::optional<Vector2> p = engine::ui::FindTouchTarget(name);
        ASSERT_TRUE(p.has_value()) << name << " cannot be tapped now";
        eng->input().Down(0, *p);
        Frames(1);
    }
    void Release() {
        eng->input().Up(0);
        Frames(1);
    }
    void Tap(std::string_view name) {
        Press(name);
        Release();
    }
    // Lets running show and hide animations end.
    void Settle() { Frames(30); }

    Corvane::Framework::Level::EventsManager* Hub() const {
        return Corvane::Framework::Level::EventsManager::Hub();
    }

    FUI::UIManager* uiManager = nullptr;
    View* vLoading = nullptr;
    View* vMain = nullptr;
    View* vPlay = nullptr;
    View* vFinish = nullptr;
    View* vSettings = nullptr;
    Views::ViewLoading* loading = nullptr;
    Views::ViewMain* main = nullptr;
    Views::ViewPlay* play = nullptr;
    Views::ViewFinish* finish = nullptr;
    Views::ViewSettings* settings = nullptr;
    engine::ui::Button* mainPlay = nullptr;
    engine::ui::Button* mainSettings = nullptr;
    engine::ui::Text* levelFrom = nullptr;
    engine::ui::Text* levelTo = nullptr;
    engine::ui::Text* score = nullptr;
    engine::ui::Text* coins = nullptr;
    engine::ui::Slider* progress = nullptr;
    GameObject* hints = nullptr;
    GameObject* winScreen = nullptr;
    GameObject* failScreen = nullptr;
    ViewLog viewLog;
};

}  // namespace ui_scene
