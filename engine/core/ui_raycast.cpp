/*
 * Keeps one shared list of raycaster pointers and collects what they report for a screen point.
 * The list does not own its entries, so a raycaster has to be unregistered before it is destroyed.
 */
#include "engine/core/ui_raycast.h"

#include <algorithm>

namespace engine {
namespace {

// Built on first use, so registering works even during static initialisation.
std::vector<UiRaycaster*>& Raycasters() {
    static std::vector<UiRaycaster*> list;
    return list;
}

}  // namespace

void UiRaycast::Register(UiRaycaster* raycaster) {
    if (!raycaster)
        return;
    auto& list = Raycasters();
    if (std::find(list.begin(), list.end(), raycaster) == list.end())
        list.push_back(raycaster);
}

void UiRaycast::Unregister(UiRaycaster* raycaster) {
    auto& list = Raycasters();
    auto it = std::find(list.begin(), list.end(), raycaster);
    if (it != list.end())
        list.erase(it);
}

std::size_t UiRaycast::RaycasterCount() {
    return Raycasters().size();
}

void UiRaycast::RaycastAll(Vector2 screenPos, std::vector<GameObject*>& hits) {
    hits.clear();
    // A reference, not a copy: the size is read afresh on each pass.
    const auto& list = Raycasters();
    // By index: a raycaster may unregister itself (its canvas destroyed) while answering.
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->Raycast(screenPos, hits);
}

}  // namespace engine
