/*
 * Searches every object tree of the current engine depth first and returns the transform of the
 * first component whose address matches; null when there is no engine, no argument or no match.
 */
#include "game/utility/component_transform.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Corvane::Game::Utility {

namespace {

engine::Transform* FindOwnerTransform(const engine::GameObject& go, const void* object) {
    // Casting to void gives the address of the whole object, so `object` must be that address too.
    for (const auto& c : go.components())
        if (dynamic_cast<const void*>(c.get()) == object)
            return c->transform();
    for (const auto& child : go.children())
        if (engine::Transform* tr = FindOwnerTransform(*child, object))
            return tr;
    return nullptr;
}

}  // namespace

engine::Transform* TransformOfComponent(const void* component) {
    engine::Engine* eng = engine::Engine::CurrentOrNull();
    if (!eng || !component)
        return nullptr;
    for (const auto& root : eng->roots())
        if (engine::Transform* tr = FindOwnerTransform(*root, component))
            return tr;
    return nullptr;
}

}  // namespace Corvane::Game::Utility
