#pragma once
// Turns the first touch into tap-down and tap-up events, and tells a touch on the game world
// from a touch on the interface (the on-screen joystick counts as world).
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class GameObject;
}

namespace Corvane::Framework::Utility::Input {

class InputHelper : public engine::Component {
    PL_COMPONENT(InputHelper, engine::Component, "Corvane.Framework.Utility.Input.InputHelper")
public:
    static constexpr const char* strLayerUIJoystick = "UI-Joystick";
    // Index of the joystick layer, looked up by every new InputHelper; 0 until the first one.
    static inline std::int32_t nLayerUIJoystick = 0;

    using OnTapDownDelegate = void();
    using OnTapUpDelegate = void();
    engine::Event<OnTapDownDelegate> OnTapDown;
    engine::Event<OnTapUpDelegate> OnTapUp;

    // True when the first touch exists and is over no interface element except the joystick's.
    // Looks at touches only, despite the name.
    static bool IsMouseOrTouchExists();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    // Reused by IsMouseOrTouchExists, so a call allocates nothing once it has grown.
    static std::vector<engine::GameObject*>& HitBuffer();
};

}  // namespace Corvane::Framework::Utility::Input
