#pragma once
// The engine's UI state: the enabled canvases, the visible views, the event system's pointers, and
// the one raycaster that answers engine::UiRaycast for every canvas at once (so that hits come
// top-most first across canvases).
//
// Event system: once per frame, in the update phase (at the first canvas update of the frame),
// each touch (touch 0 is the mouse) is looked up: a touch that begins presses the selectable found
// from the top-most raycast target under it (that object or its nearest ancestor with an enabled
// selectable), if it is interactable; a held touch drags it and tracks whether it is still over
// it; a touch that ends over the selectable it pressed clicks it. A cancelled touch never clicks.
// A held touch that has not moved is looked up again only when the UI may have changed under it:
// the engine's structure or activity, a view's state or animation, the screen size, or a rect
// moved through RectTransform's setters with a raycast target in its subtree
// (NoteLayoutChanged). A rect field, scale or raycast flag written directly counts from the next
// such change or move; the touch's begin and end are always looked up, so clicks never lag.
//
// Raycast targets are the enabled graphics with raycastTarget on active objects of enabled
// canvases, outside hidden views and outside canvas groups that do not block raycasts. Draw order
// is hierarchy order (a parent under its children, later siblings on top) within a canvas, and
// canvases by sorting order.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ui_raycast.h"
#include "engine/ui/layout.h"

namespace engine::ui {

class Canvas;
class Graphic;
class Selectable;
class View;

struct UiDrawItem {
    const Graphic* graphic = nullptr;
    Rect rect;    // screen pixels; an image's fill is applied (Image::DrawnRect)
    Color color;  // graphic colour x tint x canvas-group and view alpha
    std::int32_t sortingOrder = 0;
};

class UiSystem : public EngineExtension, public UiRaycaster {
public:
    static constexpr std::size_t kMaxPointers = 10;

    explicit UiSystem(Engine& eng);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem& Current() { return Engine::Current().Extension<UiSystem>(); }

    // Raised for every button a pointer clicks, before the button's own handlers (the click
    // sound listens here).
    using ButtonClickedDelegate = void();
    Event<ButtonClickedDelegate> buttonClicked;

    // Every UI element under a screen point, top-most first (engine::UiRaycast calls this).
    void Raycast(Vector2 screenPos, std::vector<GameObject*>& hits) override;

    // What the renderer draws, bottom first; clears `out` first.
    void BuildDrawList(std::vector<UiDrawItem>& out);

    // The screen centre of the first UI object with this name that a tap would reach now: active,
    // not in a hidden view or a non-interactable or pass-through canvas group, interactable when it
    // is a selectable, and the top-most hit at its centre is the object or one below it.
    std::optional<Vector2> FindTouchTarget(std::string_view name);

    // Runs the event system for this frame; later calls in the same frame do nothing.
    void ProcessFrame();

    // True while a pointer that pressed `s` is over it / while any pointer is over it.
    bool IsPressed(const Selectable* s) const;
    bool IsHovered(const Selectable* s) const;

    const std::vector<View*>& visibleViews() const { return visibleViews_; }
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    // What a held touch hit may have changed: a rect, scale or draw order moved by code.
    void NoteLayoutChanged() { ++layoutVersion_; }

    // Called by Canvas and View.
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddVisibleView(View* v);
    void RemoveVisibleView(View* v);

private:
    struct Pointer {
        int fingerId = -1;  // -1: free
        Ref<Selectable> pressed;
        Ref<Selectable> hovered;
        bool pressedInside = false;
        std::uint64_t seenFrame = 0;
        // Where and at which UiInputsVersion() `hovered` was looked up.
        Vector2 hitPosition{0.0f};
        std::uint64_t hitVersion = 0;
    };

    void SortCanvases();
    // Moves whenever anything a raycast reads may have changed (each part only grows).
    std::uint64_t UiInputsVersion() const {
        return eng_.structureVersion() + eng_.activityVersion() + layoutVersion_;
    }
    Selectable* LookUp(Pointer& p, Vector2 position);
    Selectable* HandlerAt(Vector2 screenPos);
    void ReleasePointer(Pointer& p, Vector2 position, bool click);

    Engine& eng_;
    std::vector<Canvas*> canvases_;
    std::vector<View*> visibleViews_;
    std::array<Pointer, kMaxPointers> pointers_{};
    std::vector<GameObject*> hits_;      // event system
    std::vector<GameObject*> findHits_;  // FindTouchTarget, which a click handler may call
    std::uint64_t processedFrame_ = 0;
    std::uint64_t nextEnableOrder_ = 1;
    std::uint64_t layoutVersion_ = 1;  // never 0, so a fresh pointer's hit is always looked up
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

// engine::ui::UiSystem::Current().FindTouchTarget(name), or empty without an engine.
std::optional<Vector2> FindTouchTarget(std::string_view name);

}  // namespace engine::ui
