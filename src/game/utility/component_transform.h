#pragma once
// The hub hands characters as their game classes, which some layers know by declaration only; a
// character's transform is then found by identity among the scene's components (once per spawn,
// never per frame).
namespace engine {
class Transform;
}

namespace Corvane::Game::Utility {

engine::Transform* TransformOfComponent(const void* component);

}  // namespace Corvane::Game::Utility
