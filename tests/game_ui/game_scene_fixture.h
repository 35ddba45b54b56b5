/*
 * Loads the shipped scene into a headless engine and lets a test drive it by named taps. Load has
 * to come first: it fills the motor and manager pointers and subscribes the view log, and it runs
 * no frame itself. After that a test alternates Tap or a hub call with Settle, then reads Visible
 * for what is on screen now or viewLog for the order in which views came and went.
 */
#pragma once
// The shipped game scene, loaded with the real content, and taps on named objects the way input
// scripts drive the game.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/scene_load.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/view.h"
#include "framework/game/motor.h"
#include "framework/ui/ui_controller.h"
#include "framework/ui/ui_events.h"
#include "framework/ui/ui_manager.h"
#include "game/events/events_manager.h"
#include "game/level_management/level_manager.h"
#include "support/game_fixture.h"
#include "support/scene_path.h"

namespace game_ui {

using engine::GameObject;
using engine::Vector2;
using engine::ui::View;
using GameState = Corvane::Framework::Game::GameState;

// Notes every show and hide the UI manager's events publish: "+Name" / "-Name".
struct ViewLog {
    // Lines pile up until a test clears them, so clear before the step whose order is to be
    // compared.
    std::vector<std::string> lines;
    void Shown(View* v) { lines.push_back("+" + v->gameObject()->name()); }
    void Hidden(View* v) { lines.push_back("-" + v->gameObject()->name()); }
};

class GameSceneScreens : public testing_support::GameTest {
protected:
    // The manager's events hold a pointer to viewLog, a member of this class. Resetting the base's
    // engine here tears the scene down while that member still exists.
    ~GameSceneScreens() override { eng.reset(); }

    void Load() {
        engine::LoadError error;
        ASSERT_TRUE(engine::LoadScene(*eng, "scenes/game.json", &error)) << error.ToString();
        motor = Motor::Instance();
        ASSERT_NE(motor, nullptr);
        manager = motor->UIManager<Corvane::Framework::UI::UIManager>();
        ASSERT_NE(manager, nullptr);
        // Subscribed after the scene has loaded, so views shown during loading are visible but not
        // in the log.
        manager->Events()->AfterViewShow.Subscribe(&viewLog, &ViewLog::Shown);
        manager->Events()->AfterViewHide.Subscribe(&viewLog, &ViewLog::Hidden);
    }

    static std::vector<std::string> Visible() {
        std::vector<std::string> names;
        for (const View* v : View::VisibleViews())
            names.push_back(v->gameObject()->name());
        return names;
    }
    void Tap(std::string_view name) {
        const std::optional<Vector2> p = engine::ui::FindTouchTarget(name);
        ASSERT_TRUE(p.has_value()) << name << " cannot be tapped now";
        // Press and release fall in separate frames, so a tap costs two frames.
        eng->input().Down(0, *p);
        Frames(1);
        eng->input().Up(0);
        Frames(1);
    }
    // Half a second at 1/60 s a frame, for screen changes to end before Visible is read.
    void Settle() { Frames(30); }

    GameObject* Find(std::string_view path) const { return test_support::FindPath(*eng, path); }
    Corvane::Game::LevelManagement::EventsManager* Hub() const {
        return motor->LevelManager<Corvane::Game::LevelManagement::LevelManager>()
            ->eventsManager.get();
    }

    Motor* motor = nullptr;
    Corvane::Framework::UI::UIManager* manager = nullptr;
    ViewLog viewLog;
};

}  // namespace game_ui
