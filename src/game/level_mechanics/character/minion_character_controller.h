#pragma once
// A pooled minion: wires its movement, interaction and animation siblings once, tracks when it
// counts as activated, and owns the explosion that ends its life back in the pool.
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/level_mechanics/character/character_unit_so.h"

namespace Corvane::Game::LevelMechanics::Character {

class MinionMovementController;
class MinionInteractionController;

class MinionCharacterController : public engine::Component {
    PL_COMPONENT(MinionCharacterController, engine::Component,
                 "Corvane.Game.LevelMechanics.Character.MinionCharacterController")
    PL_FIELDS(MinionCharacterController, PL_FIELD(characterUnit), PL_FIELD(nHealth))
public:
    static constexpr const char* strLayerVFXMinionExplode = "VFX-MinionExplode";

    engine::Ref<CharacterUnitSO> characterUnit;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    // Read by the interaction component and the spawn loop.
    engine::Ref<MinionMovementController> movementController;
    engine::Ref<MinionInteractionController> interactionController;
    // The animation sibling; null when the object carries none.
    engine::Ref<engine::Component> animationsController;
    std::int32_t nHealth = 0;
    bool bIsBusy = false;
    // Game time from which the minion counts as activated; -1 = not activated.
    float fActivationTime = -1.0f;

    void Activate(bool b);
    bool IsActivated() const;
    void SetBusy(bool b) { bIsBusy = b; }
    bool IsBusy() const { return bIsBusy; }
    std::int32_t GetHealth() const { return nHealth; }
    void SetHealth(std::int32_t n) { nHealth = n; }

    MinionMovementController* GetMovementController() const;
    MinionInteractionController* GetInteractionController() const;

    // Jump off, burst into the explosion effect, shrink and go back to the pool (~0.75 s). Run
    // it on a component of the minion's object, so that a release ends it.
    engine::Routine AnimateExplode();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void InitCharacterSetup();

    engine::WaitForSeconds wfsQuarterSec{0.25f};
    engine::WaitForSeconds wfsHalfSec{0.5f};
};

}  // namespace Corvane::Game::LevelMechanics::Character
