#pragma once
// A fresh engine with helpers to build physics objects; Steps(n) runs n frames of exactly one
// fixed step each.
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "support/engine_fixture.h"

namespace physics_test {

// Notes every trigger contact its object hears of, by the other collider's object name.
class TriggerLog : public engine::Component {
    PL_COMPONENT(TriggerLog, engine::Component, "Test.Physics.TriggerLog")
public:
    std::vector<std::string> hits;
    int* total = nullptr;  // outlives the object, for objects destroyed during a test
    void OnTriggerEnter(engine::Collider* other) override {
        hits.push_back(other->gameObject()->name());
        if (total)
            ++*total;
    }
};

class PhysicsTest : public testing_support::EngineTest {
protected:
    static constexpr float kStep = 0.02f;

    engine::PhysicsWorld& world() { return engine::PhysicsWorld::Of(*eng); }

    engine::GameObject* Make(const std::string& name, engine::Vector3 pos, int layer = 0) {
        engine::GameObject* g = eng->CreateGameObject(name);
        g->transform()->SetPosition(pos);
        g->SetLayer(layer);
        return g;
    }
    engine::SphereCollider* Sphere(engine::GameObject* g, float radius, bool trigger) {
        auto* c = g->AddComponent<engine::SphereCollider>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        return c;
    }
    engine::BoxCollider* Box(engine::GameObject* g, engine::Vector3 size, bool trigger) {
        auto* c = g->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return c;
    }
    engine::Rigidbody* Body(engine::GameObject* g, bool kinematic, bool gravity = false) {
        auto* rb = g->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(kinematic);
        rb->useGravity = gravity;
        return rb;
    }
    TriggerLog* Log(engine::GameObject* g) { return g->AddComponent<TriggerLog>(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            eng->Step(kStep);
    }
};

}  // namespace physics_test
