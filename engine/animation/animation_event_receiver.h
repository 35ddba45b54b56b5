#pragma once
// Mix-in for components that take an animator's clip events directly, in the animation phase of
// the frame that reaches the event's time:
//   class AttackEvents : public Component, public AnimationEventReceiver { ... };
// Components without it get the event through their named operations (RegisterInvokable),
// called by the next frame's invoke phase.
#include <string_view>

namespace engine {

class AnimationEventReceiver {
public:
    virtual void OnAnimationEvent(std::string_view function) = 0;

protected:
    ~AnimationEventReceiver() = default;
};

}  // namespace engine
