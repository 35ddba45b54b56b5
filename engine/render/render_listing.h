#pragma once
// Where a component is listed in its engine's render world. Copies start unlisted, so components
// holding one keep their default copy constructors.
namespace engine {

class RenderWorld;

struct RenderListing {
    RenderListing() = default;
    RenderListing(const RenderListing&) {}
    RenderListing& operator=(const RenderListing&) { return *this; }

    RenderWorld* world = nullptr;
    int slot = -1;
};

}  // namespace engine
