#include "engine/core/input.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

// Room for 16 touches and 64 events up front keeps ordinary frames from allocating.
InputState::InputState() {
    touches_.reserve(16);
    queue_.reserve(64);
    deferred_.reserve(64);
}

void InputState::Sample() {
    // Touches that ended last frame are gone; the rest are stationary until an event says more.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
    pointerDown_ = false;

    // A touch that began this frame keeps its Began phase; an end for it waits a frame so that
    // every touch is seen at least once.
    std::swap(queue_, deferred_);
    queue_.clear();
    auto find = [this](int id) -> Touch* {
        for (Touch& t : touches_)
            if (t.fingerId == id)
                return &t;
        return nullptr;
    };
    bool deferring = false;
    for (const RawTouchEvent& e : deferred_) {
        if (deferring) {
            queue_.push_back(e);
            continue;
        }
        Touch* t = find(e.fingerId);
        switch (e.kind) {
            case RawTouchKind::Down:
                if (t) {
                    // A touch that began, or ended, in this sample is seen so for a frame first:
                    // a quick second touch must not swallow the first one's release.
                    if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended ||
                        t->phase == TouchPhase::Canceled) {
                        deferring = true;
                        queue_.push_back(e);
                        break;
                    }
                    // A second down for a held finger: treat as a move.
                    t->deltaPosition = e.position - t->position;
                    t->position = e.position;
                    t->phase = TouchPhase::Moved;
                } else {
                    touches_.push_back({e.fingerId, e.position, Vector2(0.0f), TouchPhase::Began});
                    lastPointer_ = touches_.front().position;
                }
                break;
            case RawTouchKind::Move:
                if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    if (t->phase != TouchPhase::Began)
                        t->phase = TouchPhase::Moved;
                }
                break;
            case RawTouchKind::Up:
            case RawTouchKind::Cancel:
                if (!t)
                    break;
                if (t->phase == TouchPhase::Began) {
                    // Keep order: this and every later event wait for the next frame.
                    deferring = true;
                    queue_.push_back(e);
                    break;
                }
                if (e.kind == RawTouchKind::Up && (e.position.x != 0.0f || e.position.y != 0.0f))
                    t->position = e.position;
                t->phase = e.kind == RawTouchKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                break;
        }
    }
    deferred_.clear();
    if (!touches_.empty()) {
        lastPointer_ = touches_.front().position;
        pointerDown_ = touches_.front().phase == TouchPhase::Began;
    }
}

int Input::touchCount() {
    return Engine::Current().input().touchCount();
}
const Touch& Input::GetTouch(int i) {
    return Engine::Current().input().GetTouch(i);
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && Engine::Current().input().pointerDownThisFrame();
}
// Still true in the frame a touch ends, because ended touches stay listed until the next Sample.
bool Input::GetMouseButton(int button) {
    return button == 0 && Engine::Current().input().pointerHeld();
}
Vector3 Input::mousePosition() {
    Vector2 p = Engine::Current().input().pointerPosition();
    return {p.x, p.y, 0.0f};
}

int Screen::width() {
    return Engine::Current().screenWidth();
}
int Screen::height() {
    return Engine::Current().screenHeight();
}

}  // namespace engine
