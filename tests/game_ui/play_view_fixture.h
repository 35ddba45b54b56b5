/*
 * Builds a play screen without scene files, so tests can reach its parts through plain pointers.
 * BuildScene wires everything while the motor and canvas are inactive, switches both on and runs
 * one frame; the pointers are null until then. Play then starts a run, and tests act through Hub
 * or the inventory and read the panel, labels and screen positions. PlayerStandIn supplies the
 * player that hub events carry.
 */
#pragma once
// The game's play screen built in code over the game fixture (motor, inventory, a level-manager
// stand-in carrying the gameplay hub): a visible canvas screen with the coin icon, the upgrade
// panel with its four buttons (image, button, price and level labels), the player label and a
// main camera. The motor initialises in the first frame; Play() launches and starts a game.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/view.h"
#include "game/ui/meta_upgrade_button_controller.h"
#include "game/ui/view/view_play.h"
#include "support/game_fixture.h"

namespace game_ui {

using Corvane::Game::UI::MetaUpgradeButtonController;
using engine::GameObject;
using engine::Vector2;
using GameViewPlay = Corvane::Game::UI::View::ViewPlay;

// Stands in for the player: the view finds the player's transform by identity among the scene's
// components, so any component on the player's object will do.
class PlayerStandIn : public engine::Component {
    PL_COMPONENT(PlayerStandIn, engine::Component, "Test.GameUI.PlayerStandIn")
public:
    // Only the address is meaningful. The object has no members of the real controller, so the
    // view may compare the pointer or pass it on, but reading through it would be undefined.
    GameViewPlay::PlayerCharacterController* AsPlayer() {
        return reinterpret_cast<GameViewPlay::PlayerCharacterController*>(static_cast<void*>(this));
    }
};

class PlayViewTest : public testing_support::GameTest {
protected:
    // Writes a field found by name in the type's field table. The address comes back untyped and
    // the cast checks nothing, so T must be exactly the field's declared type: a Ref<View> for the
    // view field, not a plain View pointer.
    template <class T>
    static void SetField(engine::Component* c, std::string_view name, const T& value) {
        const engine::FieldInfo* f = engine::FindField(c->GetType(), name);
        // Stops the helper before it goes through a null field, but leaves just this function; the
        // calling test runs on.
        ASSERT_NE(f, nullptr) << "no field " << name << " on " << c->GetType().name;
        *static_cast<T*>(f->address(static_cast<engine::Object*>(c))) = value;
    }

    GameObject* MakeRect(GameObject* parent, const std::string& name, Vector2 centre,
                         Vector2 size) {
        GameObject* go = eng->CreateGameObject(name, parent->transform());
        auto* rt = go->AddComponent<engine::ui::RectTransform>();
        // Both anchors sit on the parent's (0, 0) corner, so position and size are plain canvas
        // units from there and do not stretch with the parent.
        rt->anchorMin = rt->anchorMax = Vector2(0.0f);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return go;
    }
    engine::ui::Text* MakeText(GameObject* parent, const std::string& name) {
        return MakeRect(parent, name, {0.0f, 0.0f}, {100.0f, 40.0f})
            ->AddComponent<engine::ui::Text>();
    }
    // Buttons are 200 wide and placed 250 apart, so x = 150 covers 50 to 250 and the next, at 400,
    // starts at 300: a tap on one cannot land on its neighbour.
    MetaUpgradeButtonController* MakeUpgrade(GameObject* panel, const std::string& name, float x) {
        GameObject* go = MakeRect(panel, name, {x, 300.0f}, {200.0f, 250.0f});
        go->AddComponent<engine::ui::Image>();
        go->AddComponent<engine::ui::Button>();
        auto* c = go->AddComponent<MetaUpgradeButtonController>();
        c->textPrice = MakeText(go, "TextPrice");
        c->textCurrentLevel = MakeText(go, "TextLevel");
        // The labels lie over the button's object, so they must not take the touch meant for it.
        c->textPrice->raycastTarget = false;
        c->textCurrentLevel->raycastTarget = false;
        return c;
    }

    void BuildScene() {
        GameObject* motorGo = eng->CreateGameObject("Motor");
        // Kept inactive until its components and the managers are in place, so the motor does not
        // start up half built.
        motorGo->SetActive(false);
        motor = motorGo->AddComponent<Motor>();
        motorGo->AddComponent<Corvane::Framework::Game::State>();
        AddStats();
        AddInventory();
        AddLevelManager();

        GameObject* camGo = eng->CreateGameObject("Main Camera");
        // The tag is how the camera becomes the main one that the view projects through.
        camGo->SetTag("MainCamera");
        camera = camGo->AddComponent<engine::Camera>();

        GameObject* canvas = eng->CreateGameObject("Canvas");
        // Inactive for the same reason: the view's references are assigned further down and have
        // to be there when it wakes.
        canvas->SetActive(false);
        canvas->AddComponent<engine::ui::Canvas>();
        GameObject* screen = eng->CreateGameObject("ViewPlay", canvas->transform());
        auto* rt = screen->AddComponent<engine::ui::RectTransform>();
        // Anchors from corner to corner with no extra size make the screen fill the canvas, so
        // positions on it are canvas positions.
        rt->anchorMin = Vector2(0.0f);
        rt->anchorMax = Vector2(1.0f);
        rt->sizeDelta = Vector2(0.0f);
        engine::ui::View* packageView = screen->AddComponent<engine::ui::View>();
        packageView->startVisible = true;
        // With both animations off, showing and hiding need no frames to finish.
        packageView->showAnimation.enabled = packageView->hideAnimation.enabled = false;
        play = screen->AddComponent<GameViewPlay>();
        // The Ref is built explicitly because SetField takes its type from the argument.
        SetField(play, "view", engine::Ref<engine::ui::View>(packageView));

        coinIcon = MakeRect(screen, "CoinIcon", {900.0f, 1800.0f}, {80.0f, 80.0f})->transform();
        play->trVirtualCurrencyIcon = coinIcon;
        play->tmpVirtualCurrency = MakeText(screen, "TextCoins");

        panel = MakeRect(screen, "UpgradesInteractionPanel", {540.0f, 300.0f}, {1000.0f, 300.0f});
        // Starts hidden, as does the player label below, so a test that finds it active knows an
        // event opened it.
        panel->SetActive(false);
        play->trUpgradesInteractionPanel = panel->transform();
        // The chained assignment gives the view and the test the same controller, so a test can
        // read what the view changed.
        play->buttonPlayerMovementSpeed = speed = MakeUpgrade(panel, "ButtonSpeed", 150.0f);
        play->buttonPlayerCapacity = capacity = MakeUpgrade(panel, "ButtonCapacity", 400.0f);
        play->buttonPlayerDamagePower = damage = MakeUpgrade(panel, "ButtonDamage", 650.0f);
        play->buttonPlayerMinionPower = minion = MakeUpgrade(panel, "ButtonMinion", 900.0f);

        osd = MakeRect(screen, "TextPlayerOSD", {540.0f, 960.0f}, {200.0f, 80.0f});
        osd->SetActive(false);
        osdLabel = osd->AddComponent<engine::ui::Text>();
        play->trTextPlayerOSD = osd->transform();
        play->textPlayerOSDLabel = osdLabel;

        player = eng->CreateGameObject("Player")->AddComponent<PlayerStandIn>();
        player->transform()->SetPosition(engine::Vector3(0.0f, 0.0f, 10.0f));

        // The canvas goes first, so the screen is awake before the motor starts up and can hear it
        // from the beginning.
        canvas->SetActive(true);
        motorGo->SetActive(true);
        // The motor initialises in this frame; launching a game has to wait for it.
        Frames(1);
    }

    // Needs BuildScene first. The launch prepares the game and StartGame then runs it, so their
    // order is fixed.
    void Play() {
        motor->LaunchNewGame(false);
        motor->StartGame();
    }
    // Rounds to the nearest frame at 60 a second: 0.5 s is 30 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    Corvane::Game::LevelManagement::EventsManager* Hub() const {
        return levelManager->eventsManager;
    }
    // The screen point the label's pivot sits on.
    Vector2 OsdScreenPoint() const {
        // The centre equals the pivot point as long as the label keeps a central pivot. The
        // rectangle is dereferenced unchecked, so the scene has to be built before this is called.
        return osd->GetComponent<engine::ui::RectTransform>()->GetScreenRect()->center();
    }

    // These are plain pointers to objects the engine owns: they are not freed here and must not be
    // used once the engine is gone.
    engine::Camera* camera = nullptr;
    GameViewPlay* play = nullptr;
    engine::Transform* coinIcon = nullptr;
    GameObject* panel = nullptr;
    MetaUpgradeButtonController* speed = nullptr;
    MetaUpgradeButtonController* capacity = nullptr;
    MetaUpgradeButtonController* damage = nullptr;
    MetaUpgradeButtonController* minion = nullptr;
    GameObject* osd = nullptr;
    engine::ui::Text* osdLabel = nullptr;
    PlayerStandIn* player = nullptr;
};

}  // namespace game_ui
