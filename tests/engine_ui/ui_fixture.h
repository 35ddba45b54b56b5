/*
 * Test helpers for building UI trees and touching them. The builders stack up: a button is an
 * image, which is a rect object under a parent, so positions are given the same way for all three.
 * They return raw pointers to objects that belong to the scene, and these must not be used after
 * the scene is cleared. The touch helpers hand an event to the input and then run one frame.
 */
#pragma once
// Builds small UI trees on a fresh engine and drives touches through frames.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/view.h"
#include "support/engine_fixture.h"

namespace ui_test {

using engine::GameObject;
using engine::Vector2;

class UiTest : public testing_support::EngineTest {
protected:
    GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = eng->CreateGameObject(name);
        go->AddComponent<engine::ui::Canvas>()->sortingOrder = sortingOrder;
        return go;
    }

    // A rect of `size` canvas units whose centre sits at `centre` of its parent's rect, measured
    // from the parent's bottom-left corner.
    GameObject* MakeRect(GameObject* parent, const std::string& name, Vector2 centre,
                         Vector2 size) {
        GameObject* go = eng->CreateGameObject(name, parent->transform());
        auto* rt = go->AddComponent<engine::ui::RectTransform>();
        // Both anchors sit in the parent's corner, so anchoredPosition is measured from there, and
        // the centred pivot makes it the rect's centre. Centre (540, 960) with size (400, 200)
        // covers x 340 to 740 and y 860 to 1060.
        rt->anchorMin = rt->anchorMax = Vector2(0.0f);
        rt->pivot = Vector2(0.5f);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return go;
    }

    GameObject* MakeImage(GameObject* parent, const std::string& name, Vector2 centre,
                          Vector2 size) {
        GameObject* go = MakeRect(parent, name, centre, size);
        go->AddComponent<engine::ui::Image>();
        return go;
    }

    engine::ui::Button* MakeButton(GameObject* parent, const std::string& name, Vector2 centre,
                                   Vector2 size = {200.0f, 100.0f}) {
        // The image goes on before the button, and it is the graphic the button tints.
        GameObject* go = MakeImage(parent, name, centre, size);
        return go->AddComponent<engine::ui::Button>();
    }

    // A full-screen view object under `parent`.
    engine::ui::View* MakeView(GameObject* parent, const std::string& name, bool visible) {
        GameObject* go = eng->CreateGameObject(name, parent->transform());
        auto* v = go->AddComponent<engine::ui::View>();
        // A new view is hidden until it is shown, so nothing needs doing when visible is false.
        if (visible)
            v->Show(false);
        return v;
    }

    std::vector<GameObject*> Hits(Vector2 p) {
        std::vector<GameObject*> hits;
        // This asks the current engine, which is not eng if a test has created another one since.
        engine::UiRaycast::RaycastAll(p, hits);
        return hits;
    }
    std::vector<std::string> HitNames(Vector2 p) {
        std::vector<std::string> names;
        for (GameObject* g : Hits(p))
            names.push_back(g->name());
        return names;
    }

    void Down(Vector2 p) {
        // The input only takes the event in; the frame that follows is what lets the UI react to
        // it.
        eng->input().Down(0, p);
        Frames(1);
    }
    void Move(Vector2 p) {
        eng->input().Move(0, p);
        Frames(1);
    }
    void Up() {
        // A release carries no position, so it takes place wherever the last Down or Move left
        // finger 0.
        eng->input().Up(0);
        Frames(1);
    }
    void Tap(Vector2 p) {
        // Press and release fall in separate frames, so a tap takes two.
        Down(p);
        Up();
    }

    struct Counter {
        int count = 0;
        void Hit() { ++count; }
    };
    // Counts the clicks of a button.
    Counter& Watch(engine::ui::Button* b) {
        Counter& c = counters_.emplace_back();
        // The button is given the counter's address, so the counter must not move while clicks can
        // still arrive.
        b->onClick.Subscribe(&c, &Counter::Hit);
        return c;
    }

private:
    // A deque, because adding at its end leaves references to earlier elements valid. A vector
    // could move them, breaking both the subscriptions and the references Watch has returned.
    std::deque<Counter> counters_;
};

}  // namespace ui_test
