#pragma once
// Touch input. Raw events are queued by the window, tests or input scripts and sampled at the
// start of each frame into touches with phases. The mouse is reported as touch 0 by the window.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};  // pixels, origin bottom-left
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class RawTouchKind : std::uint8_t { Down, Move, Up, Cancel };

struct RawTouchEvent {
    RawTouchKind kind;
    int fingerId;
    Vector2 position;
};

class InputState {
public:
    InputState();
    void Queue(const RawTouchEvent& e) { queue_.push_back(e); }
    void Down(int finger, Vector2 pos) { Queue({RawTouchKind::Down, finger, pos}); }
    void Move(int finger, Vector2 pos) { Queue({RawTouchKind::Move, finger, pos}); }
    void Up(int finger) { Queue({RawTouchKind::Up, finger, {}}); }
    void Up(int finger, Vector2 pos) { Queue({RawTouchKind::Up, finger, pos}); }
    void Cancel(int finger) { Queue({RawTouchKind::Cancel, finger, {}}); }

    // Frame step 1.
    void Sample();
    // Events waiting for the next Sample, oldest first; right after a Sample, the ones it held
    // back for a touch that had only just begun.
    const std::vector<RawTouchEvent>& queued() const { return queue_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
    bool pointerDownThisFrame() const { return pointerDown_; }
    bool pointerHeld() const { return !touches_.empty(); }
    Vector2 pointerPosition() const { return lastPointer_; }

private:
    std::vector<Touch> touches_;
    std::vector<RawTouchEvent> queue_;
    std::vector<RawTouchEvent> deferred_;
    bool pointerDown_ = false;
    Vector2 lastPointer_{0.0f};
};

// Read access for game code.
class Input {
public:
    static int touchCount();
    static const Touch& GetTouch(int i);
    // Button 0 is the primary pointer; the first touch is reported as it.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static Vector3 mousePosition();
};

class Screen {
public:
    static int width();
    static int height();
};

}  // namespace engine
