/*
 * Moves a view between hidden and visible, either at once or over an animation, and raises the
 * events on the way. Show() and Hide() go through Begin(), OnUpdate() advances visibility_ between
 * 0 and 1, and Finish() settles the end state. Both directions share visibility_, so a view turned
 * round midway continues from where it is. State changes also tell UiSystem that held touches need
 * a new lookup, and keep its list of visible views in step.
 */
#include "engine/ui/view.h"

#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(View);

void View::OnAttach() {
    gameObject()->WatchActivity();
}

// listedIn_ is left out because the list holds the original's pointer; the clone has to register
// itself. touched_ is copied, so a clone of a view already shown or hidden keeps that state in
// OnCreate().
View::View(const View& o)
    : Component(o),
      startVisible(o.startVisible),
      showAnimation(o.showAnimation),
      hideAnimation(o.hideAnimation),
      state_(o.state_),
      visibility_(o.visibility_),
      touched_(o.touched_) {}

View::~View() {
    SetListed(false);
}

const ViewAnimation& View::animation() const {
    return state_ == ViewState::Hiding ? hideAnimation : showAnimation;
}

float View::drawAlpha() const {
    switch (state_) {
        case ViewState::NotVisible:
            return 0.0f;
        case ViewState::Visible:
            return 1.0f;
        case ViewState::Showing:
        case ViewState::Hiding:
            return animation().fade ? visibility_ : 1.0f;
    }
    return 1.0f;
}

float View::drawScale() const {
    if (state_ != ViewState::Showing && state_ != ViewState::Hiding)
        return 1.0f;
    const ViewAnimation& a = animation();
    if (!a.scale)
        return 1.0f;
    // Eases out: the scale changes fastest near the hidden end. With hiddenScale 0.8 and
    // visibility_ 0.5, u is 0.5, the factor 0.75 and the scale 0.95.
    const float u = 1.0f - visibility_;
    return math::LerpUnclamped(a.hiddenScale, 1.0f, 1.0f - u * u);
}

void View::NoteLayoutChanged() const {
    const GameObject* go = gameObject();
    if (Engine* eng = go ? go->engine() : nullptr)
        eng->Extension<UiSystem>().NoteLayoutChanged();
}

void View::Show(bool animate) {
    Begin(ViewState::Showing, animate);
}

void View::Hide(bool animate) {
    Begin(ViewState::Hiding, animate);
}

void View::Begin(ViewState target, bool animate) {
    // Set even when nothing else happens, so OnCreate() does not replace an explicit Show() or
    // Hide() with startVisible.
    touched_ = true;
    const bool showing = target == ViewState::Showing;
    if (state_ == (showing ? ViewState::Visible : ViewState::NotVisible))
        return;
    const ViewAnimation& a = showing ? showAnimation : hideAnimation;
    // An inactive view finishes at once instead of depending on updates to advance it.
    const bool animated = animate && a.enabled && a.duration > 0.0f && isActiveAndEnabled();
    // Repeating a call in the same direction raises no second start event, but without animation
    // it still finishes the running one.
    if (state_ != target) {
        state_ = target;
        NoteLayoutChanged();
        SetListed(showing);
        (showing ? onShowStarted : onHideStarted).Raise();
        if (state_ != target)
            return;  // a handler turned it round
    }
    if (!animated)
        Finish();
}

void View::Finish() {
    const bool showing = state_ == ViewState::Showing;
    const ViewState done = showing ? ViewState::Visible : ViewState::NotVisible;
    state_ = done;
    // Snaps away any overshoot of the last step, so listeners get exactly 1 or 0.
    visibility_ = showing ? 1.0f : 0.0f;
    NoteLayoutChanged();
    onVisibilityChanged.Raise(visibility_);
    // A handler of the event above may have called Show() or Hide(); the finished event is then
    // dropped as out of date.
    if (state_ == done)
        (showing ? onShowFinished : onHideFinished).Raise();
}

void View::OnCreate() {
    if (!touched_) {
        state_ = startVisible ? ViewState::Visible : ViewState::NotVisible;
        visibility_ = startVisible ? 1.0f : 0.0f;
    }
    NoteLayoutChanged();
    SetListed(IsVisible());
}

void View::OnUpdate() {
    if (state_ != ViewState::Showing && state_ != ViewState::Hiding)
        return;
    const float duration = animation().duration;
    // A duration of 0.5 with a frame of 0.05 gives a step of 0.1. A duration set to zero during
    // the animation completes it in one step.
    const float step = duration > 0.0f ? Time::unscaledDeltaTime() / duration : 1.0f;
    visibility_ += state_ == ViewState::Showing ? step : -step;
    if (animation().scale)
        NoteLayoutChanged();  // the rects below scale with it
    if (visibility_ >= 1.0f || visibility_ <= 0.0f) {
        Finish();
        return;
    }
    onVisibilityChanged.Raise(visibility_);
}

void View::OnDestroy() {
    SetListed(false);
}

const std::vector<View*>& View::VisibleViews() {
    return UiSystem::Current().visibleViews();
}

void View::SetListed(bool listed) {
    if (listed) {
        Engine* eng = gameObject() ? gameObject()->engine() : nullptr;
        if (eng && !listedIn_) {
            eng->Extension<UiSystem>().AddVisibleView(this);
            // Remembers the engine for the removal, which then needs no game object. It also makes
            // repeated calls harmless, as from OnDestroy() and then the destructor.
            listedIn_ = eng;
        }
    } else if (listedIn_) {
        listedIn_->Extension<UiSystem>().RemoveVisibleView(this);
        listedIn_ = nullptr;
    }
}

}  // namespace engine::ui
