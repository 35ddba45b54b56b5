/*
 * Captures what an engine frame did with its colliders, playing clips and spline followers, then
 * repeats that work on a bare Bullet world. Record appends each frame to flat arrays and notes
 * where its slice begins; Replay cuts out the same slice, brings the Bullet objects to the
 * recorded poses, steps the world, then samples the curves and paths. The world and its objects,
 * keyed by collider id, persist between replays, so an object is rebuilt or moved only where its
 * record differs from the last one replayed. Clips and paths are recorded as raw pointers, so they
 * must outlive every replay.
 */
#include "bench/headless_floor.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/splines/spline_follower.h"
#include "engine/splines/spline_path.h"

namespace bench {
namespace {

// A pair with a trigger needs no contact points: the broadphase overlap stands for its answer,
// which no exact test can undercut. Solid pairs take Bullet's own path.
void FloorNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                       const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse())
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Index in the high half, generation in the low: index 5, gen 2 gives 0x0000000500000002. A reused
// index with a new generation is therefore a different body to the replay.
std::uint64_t Key(engine::ObjectId id) {
    return (std::uint64_t(id.index) << 32) | id.gen;
}

// The collider's shape at its object's scale, as the game's physics world builds it.
void Describe(const engine::Collider& c, FloorBody& b) {
    const engine::ShapeDesc d = c.shape();
    const engine::Transform* t = c.transform();
    const engine::ScaledShape shape = engine::ScaleShape(d, t->lossyScale());
    b.dims = shape.dims;
    switch (shape.kind) {
        case engine::ShapeKind::Box:
            b.shape = FloorShape::Box;
            break;
        case engine::ShapeKind::Sphere:
            b.shape = FloorShape::Sphere;
            break;
        case engine::ShapeKind::Capsule:
            b.shape = shape.axis == 0   ? FloorShape::CapsuleX
                      : shape.axis == 1 ? FloorShape::CapsuleY
                                        : FloorShape::CapsuleZ;
            break;
    }
    b.rotation = t->rotation();
    // The centre offset is scaled first, then rotated, then added. With centre (0,1,0), scale 2, a
    // quarter turn about z and position (3,0,0), the offset becomes (0,2,0), then (-2,0,0), and
    // the body sits at (1,0,0).
    b.position = t->position() + b.rotation * (d.center * t->lossyScale());
}

template <class T>
void Collect(engine::Engine& eng, std::vector<T*>& out) {
    // Emptied once, before the loop over the roots, so a reused buffer carries no pointers over
    // from an earlier frame.
    out.clear();
    for (const auto& root : eng.roots())
        root->GetComponentsInChildren(out, false);
}

// Every playing clip at its clip-local time.
void RecordClips(engine::Engine& eng, std::vector<FloorClip>& out) {
    std::vector<engine::Animator*> animators;
    Collect(eng, animators);
    for (const engine::Animator* a : animators) {
        const engine::AnimatorController* ctl = a->controller();
        // A negative state means there is nothing to sample, and the cast below would turn it into
        // a huge index.
        if (!ctl || a->currentState() < 0)
            continue;
        const engine::AnimatorState& st =
            ctl->states()[static_cast<std::size_t>(a->currentState())];
        const engine::AnimationClip& clip = ctl->clips()[static_cast<std::size_t>(st.clip)];
        out.push_back({&clip, engine::ClipTime(clip, a->stateTime())});
    }
}

}  // namespace

FloorRecording::FloorRecording() {
    frames_.reserve(1024);
    bodies_.reserve(1 << 16);
    clips_.reserve(1 << 14);
    splines_.reserve(1 << 12);
    scratch_.reserve(4096);
}

// The four arrays go together, because the offsets in frames_ index into the other three. Capacity
// is kept for the next recording.
void FloorRecording::Clear() {
    frames_.clear();
    bodies_.clear();
    clips_.clear();
    splines_.clear();
}

void FloorRecording::Record(engine::Engine& eng, double fixedTimeBefore) {
    const engine::TimeState& time = eng.time();
    Frame f;
    // The offsets must be read before anything is appended: they mark the start of this frame's
    // slice, and the next frame's offsets mark its end.
    f.bodies = bodies_.size();
    f.clips = clips_.size();
    f.splines = splines_.size();
    // Rounded because the difference of two accumulated times is rarely an exact multiple: 0.04 s
    // at a 0.02 s step may divide to 1.9999, which truncation would count as 1 step instead of 2.
    f.steps = static_cast<int>(
        std::lround((time.fixedTime - fixedTimeBefore) / static_cast<double>(time.fixedDeltaTime)));

    Collect(eng, scratch_);
    for (engine::Collider* c : scratch_) {
        if (!c->inWorld())
            continue;
        FloorBody b;
        b.key = Key(c->id());
        b.trigger = c->isTrigger();
        // Without an attached rigidbody the motion keeps its default, Static.
        if (const engine::Rigidbody* rb = c->attachedRigidbody())
            b.motion = rb->isKinematic() ? FloorMotion::Kinematic : FloorMotion::Dynamic;
        Describe(*c, b);
        bodies_.push_back(b);
    }

    // A headless frame poses no bones, so its floor samples no curves either.
    if (engine::AnimationSystem::Of(eng).posesWanted())
        RecordClips(eng, clips_);

    std::vector<engine::splines::SplineFollower*> followers;
    Collect(eng, followers);
    for (const engine::splines::SplineFollower* sf : followers)
        if (const engine::splines::SplinePath* path = sf->GetPath())
            splines_.push_back({path, sf->result().fraction});
    frames_.push_back(f);
}

struct HeadlessFloor::Impl {
    struct Object {
        FloorShape shape = FloorShape::Box;
        FloorMotion motion = FloorMotion::Static;
        bool trigger = false;
        engine::Vector3 dims{-1.0f};
        // Bullet holds only a raw pointer to the shape. Declared before the object, the shape is
        // destroyed after it.
        std::unique_ptr<btCollisionShape> collisionShape;
        std::unique_ptr<btCollisionObject> object;
        // Number of the last replayed frame that contained this object; Replay takes out of the
        // world whatever does not carry the current number.
        std::size_t seen = 0;
        bool inWorld = false;
        engine::Vector3 position{0.0f};
        engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Entries stay after their object leaves the world, so a collider that returns unchanged needs
    // no rebuild. An unordered_map does not move its elements on rehash, which keeps the pointers
    // in present valid.
    std::unordered_map<std::uint64_t, Object> objects;
    std::vector<Object*> present;  // in the world now
    std::size_t frame = 0;

    Impl() {
        world.setGravity(btVector3(0, 0, 0));
        // With this off, a step refreshes the boxes of active objects only, so Place has to update
        // the box of anything it moves that is static or asleep.
        world.setForceUpdateAllAabbs(false);
        // As the game's world: a moving box reaches ahead, so small moves test no trees.
        broadphase.m_prediction = 2.0f;
        dispatcher.setNearCallback(&FloorNearCallback);
        objects.reserve(8192);
        present.reserve(8192);
    }
    // The world is declared before the objects and so outlives them; they must be taken out here,
    // or it would be left holding dangling pointers.
    ~Impl() {
        for (auto& [key, o] : objects)
            if (o.inWorld)
                world.removeCollisionObject(o.object.get());
    }

    // Bullet's capsule height is the distance between the cap centres: radius 0.5 and height 1
    // make a capsule 2 units long. Its box takes half extents, as dims stores them.
    static std::unique_ptr<btCollisionShape> MakeShape(FloorShape s, const engine::Vector3& d) {
        switch (s) {
            case FloorShape::Box:
                return std::make_unique<btBoxShape>(btVector3(d.x, d.y, d.z));
            case FloorShape::Sphere:
                return std::make_unique<btSphereShape>(d.x);
            case FloorShape::CapsuleX:
                return std::make_unique<btCapsuleShapeX>(d.x, d.y);
            case FloorShape::CapsuleY:
                return std::make_unique<btCapsuleShape>(d.x, d.y);
            case FloorShape::CapsuleZ:
                return std::make_unique<btCapsuleShapeZ>(d.x, d.y);
        }
        return nullptr;
    }

    // Replaces the shape and the object, leaving the result outside the world for Place to
    // position and add. The old object must leave the world first, since the world refers to it by
    // raw pointer and the assignments below destroy it.
    void Build(Object& o, const FloorBody& b) {
        if (o.inWorld)
            world.removeCollisionObject(o.object.get());
        o.inWorld = false;
        o.shape = b.shape;
        o.motion = b.motion;
        o.trigger = b.trigger;
        o.dims = b.dims;
        o.collisionShape = MakeShape(b.shape, b.dims);
        if (b.motion == FloorMotion::Static) {
            o.object = std::make_unique<btCollisionObject>();
            o.object->setCollisionShape(o.collisionShape.get());
        } else {
            // Zero mass is Bullet's immovable body, so contacts cannot push a kinematic one; only
            // a positive mass has an inertia to calculate.
            const float mass = b.motion == FloorMotion::Dynamic ? 1.0f : 0.0f;
            btVector3 inertia(0, 0, 0);
            if (mass > 0.0f)
                o.collisionShape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, o.collisionShape.get(),
                                                          inertia);
            auto body = std::make_unique<btRigidBody>(info);
            if (b.motion == FloorMotion::Kinematic)
                body->setCollisionFlags(body->getCollisionFlags() |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
            o.object = std::move(body);
        }
        // This flag is what FloorNearCallback tests through hasContactResponse. It is set after
        // both branches, so static triggers get it too.
        if (b.trigger)
            o.object->setCollisionFlags(o.object->getCollisionFlags() |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }

    // Only what moved is touched: a body that kept its pose sleeps, as Bullet is meant to be
    // used, and boxes are updated for moved objects alone.
    void Place(Object& o, const FloorBody& b) {
        // Exact comparison with the last recorded pose kept in the object, not with the transform
        // Bullet currently holds.
        const bool moved = !o.inWorld || b.position != o.position || b.rotation != o.rotation;
        if (moved) {
            // Bullet's quaternion constructor takes w last, while the engine's identity {1, 0, 0,
            // 0} has it first, so the components are passed by name.
            const btTransform pose(
                btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w),
                btVector3(b.position.x, b.position.y, b.position.z));
            o.object->setWorldTransform(pose);
            // Bullet derives a kinematic body's velocity from the gap between these two
            // transforms; giving both the same pose leaves no gap.
            o.object->setInterpolationWorldTransform(pose);
            o.position = b.position;
            o.rotation = b.rotation;
        }
        if (!o.inWorld) {
            if (b.motion == FloorMotion::Static)
                world.addCollisionObject(o.object.get());
            else
                world.addRigidBody(static_cast<btRigidBody*>(o.object.get()));
            o.inWorld = true;
        } else if (moved) {
            world.updateSingleAabb(o.object.get());
        }
        if (b.motion == FloorMotion::Static)
            return;
        auto* body = static_cast<btRigidBody*>(o.object.get());
        // A kinematic trigger's velocity pushes nothing: it sleeps, its box updated above, as the
        // game keeps its trigger-only kinematic bodies.
        if (b.motion == FloorMotion::Kinematic && b.trigger) {
            body->forceActivationState(ISLAND_SLEEPING);
            return;
        }
        if (moved) {
            body->forceActivationState(ACTIVE_TAG);
            body->setDeactivationTime(0);
            if (b.motion == FloorMotion::Dynamic) {
                // The recorded pose is authoritative, so speed picked up from contacts in earlier
                // steps must not carry the body away from it.
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
            }
        } else {
            body->forceActivationState(ISLAND_SLEEPING);
        }
    }
};

HeadlessFloor::HeadlessFloor() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
HeadlessFloor::~HeadlessFloor() = default;

std::size_t HeadlessFloor::bodies() const {
    return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

// Requires i to be below rec.frames(); there is no check. The work depends on the frame replayed
// before, since only differences from it rebuild or move objects.
void HeadlessFloor::Replay(const FloorRecording& rec, std::size_t i) {
    Impl& d = *impl_;
    const FloorRecording::Frame& f = rec.frames_[i];
    const bool last = i + 1 == rec.frames_.size();
    // A slice ends where the next frame's begins, or at the end of the array for the last frame.
    // With starts 0, 3, 7 and 9 bodies in all, frame 1 covers 3 to 6 and frame 2 covers 7 and 8.
    const std::size_t bodyEnd = last ? rec.bodies_.size() : rec.frames_[i + 1].bodies;
    const std::size_t clipEnd = last ? rec.clips_.size() : rec.frames_[i + 1].clips;
    const std::size_t splineEnd = last ? rec.splines_.size() : rec.frames_[i + 1].splines;
    ++d.frame;

    // Bullet: the frame's bodies where the game had them, the others out of the world.
    for (std::size_t k = f.bodies; k < bodyEnd; ++k) {
        const FloorBody& b = rec.bodies_[k];
        auto [it, made] = d.objects.try_emplace(b.key);
        Impl::Object& o = it->second;
        // Must come before Build, which resets inWorld: tested afterwards, a rebuilt object
        // already in the list would be added twice.
        if (!o.inWorld)
            d.present.push_back(&o);
        if (made || o.shape != b.shape || o.motion != b.motion || o.trigger != b.trigger ||
            o.dims != b.dims)
            d.Build(o, b);
        d.Place(o, b);
        o.seen = d.frame;
    }
    for (std::size_t k = 0; k < d.present.size();) {
        Impl::Object& o = *d.present[k];
        if (o.seen == d.frame) {
            ++k;
            continue;
        }
        d.world.removeCollisionObject(o.object.get());
        o.inWorld = false;
        // The last entry fills the hole and k stays put, so the entry just moved in is examined
        // next.
        d.present[k] = d.present.back();
        d.present.pop_back();
    }
    // Zero substeps makes Bullet advance once by exactly the given time, with no accumulator. A
    // frame with no fixed steps still places its bodies but does not step the world.
    for (int s = 0; s < f.steps; ++s)
        d.world.stepSimulation(0.02f, 0, 0.02f);

    // The bones of every playing clip, posed into local matrices.
    float sum = 0.0f;
    for (std::size_t k = f.clips; k < clipEnd; ++k) {
        const FloorClip& c = rec.clips_[k];
        for (const engine::PoseCurve& curve : c.clip->curves) {
            const engine::PoseValue v = engine::SampleCurve(curve, c.time);
            const engine::Matrix4 m =
                glm::translate(engine::Matrix4(1.0f), v.value) * glm::mat4_cast(v.rotation);
            // glm matrices are indexed by column, so this adds the x translation and the first
            // diagonal term: a shift of 5 along x without rotation adds 5 + 1 = 6. Using the
            // matrix keeps its computation alive.
            sum += m[3][0] + m[0][0];
        }
    }
    engine::splines::SplineSample sample;
    for (std::size_t k = f.splines; k < splineEnd; ++k) {
        rec.splines_[k].path->Evaluate(rec.splines_[k].fraction, sample);
        sum += sample.position.x;
    }
    sink_ += sum;
}

}  // namespace bench
