#include "game/camera/camera_manager.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/tween/tween.h"
#include "framework/game/motor.h"

namespace Corvane::Game::Camera {

PL_REGISTER_COMPONENT(CameraManager);

namespace {

LevelManagement::EventsManager* GameHub() {
    Framework::Level::EventsManager* hub = Framework::Level::EventsManager::Hub();
    if (!hub || !hub->GetType().IsA(LevelManagement::EventsManager::StaticType()))
        return nullptr;
    return static_cast<LevelManagement::EventsManager*>(hub);
}

engine::Transform* FindOwnerTransform(const engine::GameObject& go, const void* object) {
    for (const auto& c : go.components())
        if (dynamic_cast<const void*>(c.get()) == object)
            return c->transform();
    for (const auto& child : go.children())
        if (engine::Transform* tr = FindOwnerTransform(*child, object))
            return tr;
    return nullptr;
}

// The hub hands the player as its game class, which this layer knows by declaration only, so
// its transform is found by identity among the scene's components (once per spawn).
engine::Transform* TransformOf(const void* character) {
    engine::Engine* eng = engine::Engine::CurrentOrNull();
    if (!eng || !character)
        return nullptr;
    for (const auto& root : eng->roots())
        if (engine::Transform* tr = FindOwnerTransform(*root, character))
            return tr;
    return nullptr;
}

}  // namespace

void CameraManager::OnCreate() {
    Framework::Camera::CameraManager::OnCreate();
    if (Framework::Game::Motor* motor = Framework::Game::Motor::Instance())
        motor->RegisterModule(this);
}

void CameraManager::OnStart() {
    Framework::Camera::CameraManager::OnStart();
    if (LevelManagement::EventsManager* hub = GameHub()) {
        hub->OnPlayerSpawned.Subscribe(this, &CameraManager::OnPlayerSpawned);
        hub->OnPlayerGotDamageAtPoint.Subscribe(this, &CameraManager::OnPlayerGotDamageAtPoint);
        hub_ = hub;
    }
    SetFollowOffsetAbsolute(v3FollowingOffset);
    SetFollowing(true);
}

void CameraManager::OnDisable() {
    Framework::Camera::CameraManager::OnDisable();
    if (LevelManagement::EventsManager* hub = hub_.get()) {
        hub->OnPlayerSpawned.Unsubscribe(this, &CameraManager::OnPlayerSpawned);
        hub->OnPlayerGotDamageAtPoint.Unsubscribe(this, &CameraManager::OnPlayerGotDamageAtPoint);
    }
    hub_ = nullptr;
}

void CameraManager::OnPlayerSpawned(PlayerCharacterController* character) {
    SetFollowTarget(TransformOf(character));
}

void CameraManager::OnPlayerGotDamageAtPoint(PlayerCharacterController*, engine::Vector3) {
    engine::Camera* cam = camera.get();
    if (!cam)
        return;
    engine::Transform* tr = cam->transform();
    engine::tween::Complete(tr, false);
    const float duration = engine::Random::Range(kShakeDurationMin, kShakeDurationMax);
    const float strength = engine::Random::Range(kShakeStrengthMin, kShakeStrengthMax);
    const int vibrato = engine::Random::Range(kShakeVibratoMin, kShakeVibratoEnd);
    engine::tween::ShakePosition(tr, duration, strength, vibrato, kShakeRandomness, true);
}

}  // namespace Corvane::Game::Camera
