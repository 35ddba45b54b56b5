#pragma once
// The UI event system's raycast: every registered raycaster (a canvas, in practice) adds the UI
// elements under a screen point. With no raycaster registered a point is over nothing.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class UiRaycaster {
public:
    virtual ~UiRaycaster() = default;
    // Appends the objects of the elements under `screenPos` (pixels, origin bottom-left).
    virtual void Raycast(Vector2 screenPos, std::vector<GameObject*>& hits) = 0;
};

class UiRaycast {
public:
    // Registering twice keeps one entry; unregistering an unknown raycaster does nothing.
    static void Register(UiRaycaster* raycaster);
    static void Unregister(UiRaycaster* raycaster);
    static std::size_t RaycasterCount();

    // Clears `hits`, then asks every raycaster in registration order. Allocates nothing once the
    // caller's vector has grown to the hit count.
    static void RaycastAll(Vector2 screenPos, std::vector<GameObject*>& hits);
};

}  // namespace engine
