#include "framework/utility/input/input_helper.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/layers.h"
#include "engine/core/ui_raycast.h"

namespace Corvane::Framework::Utility::Input {

PL_REGISTER_COMPONENT(InputHelper);

std::vector<engine::GameObject*>& InputHelper::HitBuffer() {
    static std::vector<engine::GameObject*> hits = [] {
        std::vector<engine::GameObject*> v;
        v.reserve(32);
        return v;
    }();
    return hits;
}

void InputHelper::OnCreate() {
    nLayerUIJoystick = engine::LayerMask::NameToLayer(strLayerUIJoystick);
    HitBuffer();  // grow the buffer now rather than on the first tap
    OnTapDown.Reserve(8);
    OnTapUp.Reserve(8);
}

void InputHelper::OnUpdate() {
    if (engine::Input::touchCount() < 1)
        return;
    // Only the first touch counts; other fingers are ignored.
    const engine::Touch& touch = engine::Input::GetTouch(0);
    if (touch.phase == engine::TouchPhase::Began)
        OnTapDown.Raise();
    else if (touch.phase == engine::TouchPhase::Ended)
        OnTapUp.Raise();
    // Moved, stationary and cancelled raise nothing: a cancelled touch gets no tap up.
}

bool InputHelper::IsMouseOrTouchExists() {
    if (engine::Input::touchCount() < 1)
        return false;
    std::vector<engine::GameObject*>& hits = HitBuffer();
    engine::UiRaycast::RaycastAll(engine::Input::GetTouch(0).position, hits);
    int nonJoystickHits = 0;
    for (const engine::GameObject* go : hits)
        if (go && go->layer() != nLayerUIJoystick)
            ++nonJoystickHits;
    hits.clear();  // hold no pointers past the call
    return nonJoystickHits == 0;
}

}  // namespace Corvane::Framework::Utility::Input
