#pragma once
// A screen that shows and hides itself, with or without its animation (a fade and/or a scale
// over a duration of real time). Hiding never deactivates the object: a hidden view stops being
// drawn and taking input, and its components keep running and receiving events.
//
// Visibility runs from 0 (not visible) to 1 (visible). onVisibilityChanged reports every change,
// the intermediate values of an animation included; the final 1 or 0 is reported exactly, after
// the state has become Visible or NotVisible. A view takes input while it is Visible or Showing.
// The views visible now (Visible or Showing) are listed, in the order their show began.
#include <cstdint>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Engine;
}

namespace engine::ui {

enum class ViewState : std::uint8_t { NotVisible, Showing, Visible, Hiding };

struct ViewAnimation {
    PL_RECORD(ViewAnimation, PL_FIELD(enabled), PL_FIELD(duration), PL_FIELD(fade), PL_FIELD(scale),
              PL_FIELD(hiddenScale))
    bool enabled = true;
    float duration = 0.25f;  // real seconds; 0 or less is instant
    bool fade = true;        // alpha follows the visibility
    bool scale = false;      // scale runs between `hiddenScale` and 1 (eased out)
    float hiddenScale = 0.9f;
};

class View : public Component {
    PL_COMPONENT(View, Component, "engine.ui.View")
    PL_FIELDS(View, PL_FIELD(startVisible), PL_FIELD(showAnimation), PL_FIELD(hideAnimation))
public:
    // Marks the object's activity as watched: the event system's raycast reads it.
    void OnAttach() override;
    View() = default;
    View(const View& o);
    ~View() override;

    // The state on creation, unless Show or Hide was called before.
    bool startVisible = false;
    ViewAnimation showAnimation;
    ViewAnimation hideAnimation;

    using OnVisibilityChangedDelegate = void(float);
    using OnShowStartedDelegate = void();
    using OnShowFinishedDelegate = void();
    using OnHideStartedDelegate = void();
    using OnHideFinishedDelegate = void();
    Event<OnVisibilityChangedDelegate> onVisibilityChanged;
    Event<OnShowStartedDelegate> onShowStarted;
    Event<OnShowFinishedDelegate> onShowFinished;
    Event<OnHideStartedDelegate> onHideStarted;
    Event<OnHideFinishedDelegate> onHideFinished;

    // Animated when `animate`, the matching animation is enabled with a positive duration and the
    // view is active and enabled (an inactive view cannot run an animation); otherwise at once.
    // Showing a visible view, or hiding a hidden one, does nothing; showing a hiding view turns it
    // round from its current visibility (and the other way round).
    void Show(bool animate = true);
    void Hide(bool animate = true);

    ViewState state() const { return state_; }
    float visibility() const { return visibility_; }
    // Visible or showing: the view is in the list of visible views.
    bool IsVisible() const { return state_ == ViewState::Visible || state_ == ViewState::Showing; }
    bool TakesInput() const { return IsVisible(); }
    // Alpha and scale the view is drawn with now.
    float drawAlpha() const;
    float drawScale() const;

    // The views of the current engine that are visible or showing, oldest show first. Hiding a view
    // changes the list: iterate over a copy when hiding.
    static const std::vector<View*>& VisibleViews();

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Begin(ViewState target, bool animate);
    void Finish();
    void SetListed(bool listed);
    // Input and scale follow the state: what a held touch hit may have changed.
    void NoteLayoutChanged() const;
    const ViewAnimation& animation() const;

    ViewState state_ = ViewState::NotVisible;
    float visibility_ = 0.0f;
    bool touched_ = false;  // Show or Hide ran before creation
    Engine* listedIn_ = nullptr;
};

}  // namespace engine::ui
