#pragma once
// A paint pick-up on a path. When grabbed it jumps up and shrinks away, stays away 3 s, waits
// until the player is no longer near its place on the path, then comes back at scale 1, so a path
// can be harvested again and again.
#include <cstdint>
#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/text_mesh.h"
#include "engine/splines/spline_follower.h"
#include "engine/splines/spline_positioner.h"

namespace Corvane::Game::LevelMechanics::Collectible {

class CollectibleController : public engine::Component {
    PL_COMPONENT(CollectibleController, engine::Component,
                 "Corvane.Game.LevelMechanics.Collectible.CollectibleController")
    PL_FIELDS(CollectibleController, PL_FIELD(splinePositioner), PL_FIELD(collectibleType),
              PL_FIELD(rb), PL_FIELD(goObjectText), PL_FIELD(textPower),
              PL_FIELD(bLevelLabelVisible), PL_FIELD(nCollectibleLevel))

public:
    enum class CollectibleType : std::int32_t { None = 0, Money = 1, Paint = 2 };
    PL_NESTED_ENUM(CollectibleType, None, Money, Paint)

    // How close (in path fraction) the player must stay away before a grabbed one comes back.
    static constexpr double kNearFraction = 0.15;

    engine::Ref<engine::splines::SplinePositioner> splinePositioner;
    CollectibleType collectibleType = CollectibleType::Paint;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::GameObject> goObjectText;
    engine::Ref<engine::TextMesh> textPower;

    // Grab: disable, hide the label and, for paint, start the grab routine. Other kinds stay
    // disabled for good.
    void OnCollectibleGrabbed();

    // Whether the collectible can be grabbed. Hides Component::SetEnabled on purpose: to switch
    // the component itself, call it through engine::Component.
    void SetEnabled(bool b) { bIsEnabled = b; }
    bool IsEnabled() const { return bIsEnabled; }

    void EnableObjectLabel(bool b);
    bool IsLevelLabelEnabled() const { return bLevelLabelVisible; }
    // Writes the number to the label only while the label is visible.
    void SetLevel(std::int32_t n);
    std::int32_t GetLevel() const { return nCollectibleLevel; }
    void SetText(std::string_view str);
    void SetSplinePositioner(engine::splines::SplinePositioner* sp) { splinePositioner = sp; }

    // The nearness test of the comeback: p the collectible's path fraction, q the player's. The
    // limit q ± 0.15 is rounded to a 32-bit float and clamped to [0, 1].
    static bool IsPlayerNear(double p, double q);

    bool IsGrabRoutineRunning() const { return IsRoutineRunning(crGrab); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    engine::Routine GrabRoutine();
    // The spline follower of the current level's player, or null.
    static engine::splines::SplineFollower* FindPlayerFollower();

    bool bIsEnabled = false;
    bool bLevelLabelVisible = false;
    std::int32_t nCollectibleLevel = 1;
    engine::WaitForSeconds wfsHalfSec{0.5f};
    engine::RoutineHandle crGrab;
};

}  // namespace Corvane::Game::LevelMechanics::Collectible
