/*
 * Walks the canvases' hierarchies to answer raycasts, build the draw list and find tap targets,
 * and runs touches through the selectables they hit. The three queries share WalkCanvas, which
 * carries inherited group and view state downwards, so drawing and hit testing agree on order and
 * hidden branches. ProcessFrame() keeps one Pointer per finger, looks up its handler by raycast
 * and calls the press, drag, release and click callbacks. SortCanvases() has to run before a walk
 * over all canvases, since canvases_ is otherwise in insertion order.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/view.h"

namespace engine::ui {
namespace {

// The UI parts of one object, found in one pass over its components.
struct NodeParts {
    const Canvas* canvas = nullptr;
    const CanvasGroup* group = nullptr;
    const View* view = nullptr;
    const Graphic* graphic = nullptr;  // first enabled one
    Selectable* selectable = nullptr;  // first one, enabled or not
};

// Each component fills at most one slot and the first match wins. Disabled graphics and groups are
// passed over, while selectables, views and canvases are taken whatever their enabled flag, so
// callers test that themselves where it matters.
NodeParts Classify(const GameObject& go) {
    NodeParts p;
    for (const auto& owned : go.components()) {
        Component* c = owned.get();
        const TypeInfo& t = c->GetType();
        if (!p.graphic && c->enabled() && t.IsA(Graphic::StaticType()))
            p.graphic = static_cast<const Graphic*>(c);
        else if (!p.selectable && t.IsA(Selectable::StaticType()))
            p.selectable = static_cast<Selectable*>(c);
        else if (!p.group && c->enabled() && t.IsA(CanvasGroup::StaticType()))
            p.group = static_cast<const CanvasGroup*>(c);
        else if (!p.view && t.IsA(View::StaticType()))
            p.view = static_cast<const View*>(c);
        else if (!p.canvas && t.IsA(Canvas::StaticType()))
            p.canvas = static_cast<const Canvas*>(c);
    }
    return p;
}

// What an object inherits from the groups and views above it.
struct NodeState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool input = true;  // no view above refuses input
};

// Visits the active objects of a canvas in draw order (pre-order, children in sibling order),
// skipping hidden views and nested canvases. The visitor returns false to stop the walk.
template <class F>
bool WalkNode(const GameObject& go, const LayoutFrame& frame, NodeState state, bool isRoot,
              F& visit) {
    if (!go.activeInHierarchy())
        return true;
    const NodeParts parts = Classify(go);
    // A nested canvas ends the branch here. The root is exempt, as it carries the canvas being
    // walked.
    if (!isRoot && parts.canvas)
        return true;
    if (parts.group) {
        // The state is passed by value, so this reaches the descendants but not the siblings. A
        // group at 0.5 inside another at 0.5 gives 0.25.
        state.alpha *= parts.group->alpha;
        state.blocksRaycasts = state.blocksRaycasts && parts.group->blocksRaycasts;
        state.interactable = state.interactable && parts.group->interactable;
    }
    if (parts.view) {
        // Returning true prunes this subtree and lets the walk go on with the next sibling; false
        // would end the whole walk.
        if (parts.view->state() == ViewState::NotVisible)
            return true;
        state.alpha *= parts.view->drawAlpha();
        state.input = state.input && parts.view->TakesInput();
    }
    if (!visit(go, frame, state, parts))
        return false;
    for (const auto& child : go.children()) {
        if (!child->activeInHierarchy())
            continue;
        if (!WalkNode(*child, ChildFrame(frame, *child), state, false, visit))
            return false;
    }
    return true;
}

template <class F>
bool WalkCanvas(const Canvas& canvas, F& visit) {
    return WalkNode(*canvas.gameObject(), canvas.RootFrame(), NodeState{}, true, visit);
}

// True when a is drawn before b. Equal sorting orders fall back to the enable order, which is
// unique per added canvas, so the later one lands on top.
bool CanvasBelow(const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder)
        return a->sortingOrder < b->sortingOrder;
    return a->enableOrder() < b->enableOrder();
}

}  // namespace

UiSystem::UiSystem(Engine& eng) : eng_(eng) {
    canvases_.reserve(16);
    visibleViews_.reserve(32);
    hits_.reserve(64);
    findHits_.reserve(64);
    UiRaycast::Register(this);
}

UiSystem::~UiSystem() {
    UiRaycast::Unregister(this);
}

void UiSystem::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end())
        return;
    // A canvas that was removed and is added again gets a new number and moves above its equals.
    c->enableOrder_ = nextEnableOrder_++;
    canvases_.push_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
}

void UiSystem::AddVisibleView(View* v) {
    if (std::find(visibleViews_.begin(), visibleViews_.end(), v) == visibleViews_.end())
        visibleViews_.push_back(v);
}

void UiSystem::RemoveVisibleView(View* v) {
    std::erase(visibleViews_, v);
}

void UiSystem::SortCanvases() {
    // Insertion sort: the list is short and nearly always sorted already, and it allocates nothing.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        // With sorting orders 0, 5, 2 the last canvas is held in c, 5 moves up one slot and 2
        // lands at index 1.
        Canvas* c = canvases_[i];
        std::size_t j = i;
        while (j > 0 && CanvasBelow(c, canvases_[j - 1])) {
            canvases_[j] = canvases_[j - 1];
            --j;
        }
        canvases_[j] = c;
    }
}

void UiSystem::Raycast(Vector2 screenPos, std::vector<GameObject*>& hits) {
    // The raycast registry is process-wide; answer only for the running engine.
    if (Engine::CurrentOrNull() != &eng_)
        return;
    SortCanvases();
    auto visit = [&](const GameObject& go, const LayoutFrame& frame, const NodeState& s,
                     const NodeParts& p) {
        // The interactable state is not asked for: a greyed-out control still takes the hit and
        // covers what lies beneath it.
        if (p.graphic && p.graphic->raycastTarget && s.blocksRaycasts && s.input &&
            frame.ScreenRect().Contains(screenPos))
            hits.push_back(const_cast<GameObject*>(&go));
        return true;
    };
    for (std::size_t i = canvases_.size(); i-- > 0;) {
        // Hits are appended without clearing the vector, so the reversal must start at this
        // canvas's first hit. If it draws A, B, C under the point, C, B, A follow the hits of the
        // canvases above.
        const std::size_t start = hits.size();
        WalkCanvas(*canvases_[i], visit);
        // Collected in draw order; the last drawn is the top-most.
        std::reverse(hits.begin() + static_cast<std::ptrdiff_t>(start), hits.end());
    }
}

void UiSystem::BuildDrawList(std::vector<UiDrawItem>& out) {
    out.clear();
    SortCanvases();
    for (const Canvas* canvas : canvases_) {
        auto visit = [&](const GameObject&, const LayoutFrame& frame, const NodeState& s,
                         const NodeParts& p) {
            if (!p.graphic)
                return true;
            Color color = p.graphic->drawColor();
            color.a *= s.alpha;
            // Fully transparent graphics are left out of drawing but still count in Raycast(),
            // which does not look at alpha.
            if (color.a <= 0.0f)
                return true;
            Rect rect = frame.ScreenRect();
            // An image's partial fill changes the drawn rect alone; hit testing keeps the full
            // rect.
            if (p.graphic->GetType().IsA(Image::StaticType()))
                rect = static_cast<const Image*>(p.graphic)->DrawnRect(rect);
            out.push_back({p.graphic, rect, color, canvas->sortingOrder});
            return true;
        };
        WalkCanvas(*canvas, visit);
    }
}

Selectable* UiSystem::HandlerAt(Vector2 screenPos) {
    hits_.clear();
    Raycast(screenPos, hits_);
    if (hits_.empty())
        return nullptr;
    GameObject* top = hits_.front();
    hits_.clear();
    // The top-most target or its nearest ancestor within the canvas that has a selectable.
    for (const GameObject* g = top; g; g = g->parent()) {
        const NodeParts p = Classify(*g);
        // A disabled selectable is passed over in favour of an ancestor. One that is enabled but
        // not interactable is returned and ends the search, so a press on it does not fall through
        // to a control further up.
        if (p.selectable && p.selectable->isActiveAndEnabled())
            return p.selectable;
        // Tested after the selectable, so one on the canvas object itself can still be found.
        if (p.canvas)
            break;
    }
    return nullptr;
}

Selectable* UiSystem::LookUp(Pointer& p, Vector2 position) {
    Selectable* target = HandlerAt(position);
    p.hovered = target;
    p.hitPosition = position;
    // Read after the raycast and before any pointer callback, so what a callback changes is seen
    // in the next frame.
    p.hitVersion = UiInputsVersion();
    return target;
}

void UiSystem::ReleasePointer(Pointer& p, Vector2 position, bool click) {
    Selectable* s = p.pressed.get();
    // The slot is freed before the callbacks run, so IsPressed() no longer counts this pointer
    // inside them. The selectable has to be read out first.
    p = Pointer{};
    if (!s)
        return;
    s->OnPointerUp(position);
    // Asked after OnPointerUp(), so a handler that turns the control off there also suppresses the
    // click.
    if (click && s->IsInteractable())
        s->OnPointerClick();
}

void UiSystem::ProcessFrame() {
    const std::uint64_t frame = eng_.frameCount();
    if (processedFrame_ == frame)
        return;
    // Set before any callback runs, so a nested call in the same frame returns at once.
    processedFrame_ = frame;

    if (eng_.screenWidth() != screenWidth_ || eng_.screenHeight() != screenHeight_) {
        screenWidth_ = eng_.screenWidth();
        screenHeight_ = eng_.screenHeight();
        NoteLayoutChanged();
    }
    const InputState& input = eng_.input();
    auto find = [this](int fingerId) -> Pointer* {
        for (Pointer& p : pointers_)
            if (p.fingerId == fingerId)
                return &p;
        return nullptr;
    };
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& t = input.GetTouch(i);
        Pointer* p = find(t.fingerId);
        if (t.phase == TouchPhase::Began) {
            // The finger still owns a slot, so its old press is released without a click before
            // the new one starts.
            if (p)
                ReleasePointer(*p, t.position, false);  // an end we never saw
            // Free slots have fingerId -1, so the same search finds one.
            p = find(-1);
            if (!p)
                continue;  // more fingers than pointers
            p->fingerId = t.fingerId;
            p->seenFrame = frame;
            Selectable* target = LookUp(*p, t.position);
            // A target that is not interactable stays hovered but is not pressed, so enabling it
            // under a held finger does not start a drag.
            if (target && target->IsInteractable()) {
                p->pressed = target;
                p->pressedInside = true;
                target->OnPointerDown(t.position);
            }
            continue;
        }
        if (!p)
            continue;  // began before the UI was there
        p->seenFrame = frame;
        const bool held = t.phase == TouchPhase::Stationary || t.phase == TouchPhase::Moved;
        // The stored hit is reused for a held touch at the same position and the same inputs
        // version. Ended and Canceled fail the held test and go through LookUp().
        Selectable* over =
            held && t.position == p->hitPosition && p->hitVersion == UiInputsVersion()
                ? p->hovered.get()
                : LookUp(*p, t.position);
        Selectable* pressed = p->pressed.get();
        // Set before the switch, since Ended passes it on as the click decision and IsPressed()
        // reads it during a drag. The null test keeps a touch that pressed nothing, over nothing,
        // from counting as inside.
        p->pressedInside = pressed && over == pressed;
        switch (t.phase) {
            case TouchPhase::Moved:
                // Not tied to pressedInside: a drag goes on after the finger has left the control,
                // as when a slider is pulled past its end.
                if (pressed && pressed->IsInteractable())
                    pressed->OnDrag(t.position);
                break;
            case TouchPhase::Ended:
                ReleasePointer(*p, t.position, p->pressedInside);
                break;
            case TouchPhase::Canceled:
                ReleasePointer(*p, t.position, false);
                break;
            default:
                break;
        }
    }
    // Touches that vanished without an end: release without a click.
    for (Pointer& p : pointers_)
        if (p.fingerId >= 0 && p.seenFrame != frame)
            ReleasePointer(p, Vector2(0.0f), false);
}

bool UiSystem::IsPressed(const Selectable* s) const {
    for (const Pointer& p : pointers_)
        if (p.fingerId >= 0 && p.pressedInside && p.pressed.get() == s)
            return true;
    return false;
}

bool UiSystem::IsHovered(const Selectable* s) const {
    // Holds whether or not the pointer pressed s, so a finger sliding in from elsewhere highlights
    // it.
    for (const Pointer& p : pointers_)
        if (p.fingerId >= 0 && p.hovered.get() == s)
            return true;
    return false;
}

std::optional<Vector2> UiSystem::FindTouchTarget(std::string_view name) {
    // Raycast() sorts again inside the walk below. Sorting first means that the inner sort finds
    // nothing to move while canvases_ is being iterated by index.
    SortCanvases();
    std::optional<Vector2> found;
    auto visit = [&](const GameObject& go, const LayoutFrame& frame, const NodeState& s,
                     const NodeParts& p) {
        if (go.name() != name)
            return true;
        if (!s.input || !s.blocksRaycasts || !s.interactable)
            return true;
        if (p.selectable && !p.selectable->IsInteractable())
            return true;
        const Vector2 centre = frame.ScreenRect().center();
        // A separate buffer from hits_, so a call from a pointer callback does not disturb the
        // event system's list.
        findHits_.clear();
        Raycast(centre, findHits_);
        // The front hit may be a descendant, such as a button's label. A hit on an unrelated
        // object means that the centre is covered.
        const bool reached =
            !findHits_.empty() && findHits_.front()->transform()->IsChildOf(go.transform());
        findHits_.clear();
        if (!reached)
            return true;  // covered, or nothing there takes a touch
        found = centre;
        // Ends this walk and, through the false result, the loop over the canvases. Canvases are
        // tried top-most first, but within one the first match in hierarchy order wins.
        return false;
    };
    for (std::size_t i = canvases_.size(); i-- > 0;)
        if (!WalkCanvas(*canvases_[i], visit))
            break;
    return found;
}

std::optional<Vector2> FindTouchTarget(std::string_view name) {
    Engine* eng = Engine::CurrentOrNull();
    if (!eng)
        return std::nullopt;
    return eng->Extension<UiSystem>().FindTouchTarget(name);
}

}  // namespace engine::ui
