#pragma once
// A game scene (motor, hub, input helper) into which the character templates are copied, with
// helpers to follow what their animators are asked to play.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/content/asset_database.h"
#include "framework/utility/input/input_helper.h"
#include "support/game_fixture.h"

namespace animations_test {

class AnimationsTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        BuildScene();
        input = eng->CreateGameObject("Input")
                    ->AddComponent<Corvane::Framework::Utility::Input::InputHelper>();
        motor->RegisterModule(input);
        hub = levelManager->eventsManager;
    }

    // A copy of a character template with the characters' own controllers (movement,
    // interaction, stats) taken out before it wakes: what is under test here is the animation
    // side, on the shipped rig and animator.
    engine::GameObject* Spawn(std::string_view path) {
        engine::LoadError error;
        engine::GameObject* tmpl = engine::AssetDatabase::Of(*eng).LoadTemplate(path, &error);
        EXPECT_NE(tmpl, nullptr) << error.ToString();
        if (!tmpl)
            return nullptr;
        engine::GameObject* holder = eng->CreateGameObject("Holder");
        holder->SetActive(false);
        engine::GameObject* go = eng->Instantiate(*tmpl, holder->transform());
        std::vector<engine::Component*> owners;
        for (const auto& c : go->components())
            if (IsOwnerController(c->GetType().name))
                owners.push_back(c.get());
        for (engine::Component* c : owners)
            eng->Destroy(c);
        Frames(1);  // the destruction phase
        holder->SetActive(true);
        return go;
    }

    static bool IsOwnerController(std::string_view type) {
        constexpr std::string_view kCharacter = "Corvane.Game.LevelMechanics.Character.";
        return type.starts_with(kCharacter) && !type.ends_with("AnimationsController");
    }

    void SetPlaying(bool playing) {
        motor->SetState(playing ? GameState::PLAYING : GameState::LAUNCHED_NEW_GAME);
    }

    // Keys of `keys` whose trigger is set now.
    static std::vector<std::string> SetTriggers(const engine::Animator& a,
                                                const std::vector<std::string>& keys) {
        std::vector<std::string> out;
        for (const std::string& k : keys)
            if (a.IsTriggerSet(k))
                out.push_back(k);
        return out;
    }

    Corvane::Framework::Utility::Input::InputHelper* input = nullptr;
    Corvane::Game::LevelManagement::EventsManager* hub = nullptr;
};

}  // namespace animations_test
