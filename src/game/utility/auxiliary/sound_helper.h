#pragma once
// The game's sounds: makes the clips in code when the scene starts (once per engine) and plays
// them on gameplay, level, lifecycle, coin and button events. The ambient loop runs while a game
// is in play and holds still while it is paused. Once a level is won or failed its sound owns the
// moment: shots, hits, pickups and coins still landing stay quiet until the next game starts.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/audio/mixer.h"
#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace Corvane::Framework::Game {
class Motor;
}
namespace Corvane::Framework::Storage {
class InventoryManager;
}
namespace Corvane::Game::LevelManagement {
class EventsManager;
}
namespace Corvane::Game::LevelMechanics::Building {
class EnemyTowerController;
}
namespace Corvane::Game::LevelMechanics::Character {
class PlayerCharacterController;
class MinionCharacterController;
}  // namespace Corvane::Game::LevelMechanics::Character
namespace Corvane::Game::LevelMechanics::Collectible {
class CollectibleController;
}

namespace Corvane::Game::Utility::Auxiliary {

enum class GameSound : std::uint8_t {
    Pickup,
    Shot,
    Hit,
    Tower,
    Coins,
    Minion,
    Explode,
    Damage,
    Upgrade,
    Win,
    Fail,
    Tap,
    Ambient,
    Count
};
// The clip's name, as the sound log writes it.
std::string_view SoundName(GameSound sound);

class SoundHelper : public engine::Component, public engine::SceneSingleton<SoundHelper> {
    PL_COMPONENT(SoundHelper, engine::Component, "Corvane.Game.Utility.Auxiliary.SoundHelper")
public:
    // Plays a sound through the scene's helper; nothing without one.
    static void Play(GameSound sound);
    // A minion left the player for its tower (no hub event marks it).
    static void MinionSent() { Play(GameSound::Minion); }

    // Makes the game's clips in the current engine's mixer unless they are there already.
    static void RegisterClips();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;

private:
    using EnemyTowerController = LevelMechanics::Building::EnemyTowerController;
    using PlayerCharacterController = LevelMechanics::Character::PlayerCharacterController;
    using MinionCharacterController = LevelMechanics::Character::MinionCharacterController;
    using CollectibleController = LevelMechanics::Collectible::CollectibleController;

    void PlayOwn(GameSound sound);
    void Connect();
    void Disconnect();

    // A sound of play: quiet once the level's end has sounded.
    void PlayInRun(GameSound sound) {
        if (!bRunOver_)
            PlayOwn(sound);
    }
    void OnCollectibleGrabbed(CollectibleController*) { PlayInRun(GameSound::Pickup); }
    void OnPlayerFiredShot(PlayerCharacterController*) { PlayInRun(GameSound::Shot); }
    void OnPlayerShootsTower(PlayerCharacterController*, EnemyTowerController*) {
        PlayInRun(GameSound::Hit);
    }
    void OnEnemyTowerDie(EnemyTowerController*) { PlayOwn(GameSound::Tower); }
    void OnMinionHitsTower(EnemyTowerController*, MinionCharacterController*) {
        PlayInRun(GameSound::Explode);
    }
    void OnPlayerGotDamageAtPoint(PlayerCharacterController*, engine::Vector3) {
        PlayInRun(GameSound::Damage);
    }
    void OnUpgrade(std::int32_t, std::int32_t) { PlayOwn(GameSound::Upgrade); }
    void OnLevelComplete(std::int32_t) {
        PlayOwn(GameSound::Win);
        bRunOver_ = true;
    }
    void OnLevelFail(std::int32_t) {
        PlayOwn(GameSound::Fail);
        bRunOver_ = true;
    }
    void OnButtonClicked() { PlayOwn(GameSound::Tap); }
    void AfterStorageCoinsCountChange();

    void AfterGameStart();
    void AfterGamePause();
    void AfterGameResume();
    void StopAmbient();
    void OnGameFinish(bool) { StopAmbient(); }

    std::array<engine::audio::ClipId, static_cast<std::size_t>(GameSound::Count)> clips_{};
    engine::Ref<LevelManagement::EventsManager> hub_;
    engine::Ref<Framework::Game::Motor> motor_;
    engine::Ref<Framework::Storage::InventoryManager> inventory_;
    std::int32_t nLastCoins_ = 0;
    engine::Connections connections_;
    bool connected_ = false;
    bool bRunOver_ = false;
};

}  // namespace Corvane::Game::Utility::Auxiliary
