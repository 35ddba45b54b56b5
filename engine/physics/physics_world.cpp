#include "engine/physics/physics_world.h"

// The physics world over Bullet, in this order:
//   helpers           conversions, collider-pair keys
//   PhysicsPart/Node  what the world keeps of one collider and of one GameObject
//   pair filter       which pairs Bullet may make at all (listener layers, bodies)
//   narrow phase      trigger pairs by shape test, unmoved solid pairs kept as they are
//   overlap query     the callback that fills the caller's buffer
//   PhysicsWorldImpl  the declaration, then its definitions by section:
//     construction, membership (nodes and parts in and out, the dirty and move lists),
//     building (shapes, mass, Bullet objects), placing and body settings (poses, what code
//     asked of a body, sleeping and parking), the step (sync, read-back, trigger contacts and
//     their dispatch), queries
//   PhysicsWorld      the public face, forwarding to the above

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/dmath.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/core_overlap.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace detail {
namespace {

// Every add passes its own group and mask (Bullet's default files kinematic bodies under the
// static filter, where they never meet static triggers): the group is the object's layer, the
// mask the layers that can act on it or it on them (LayerFilter).
// Marks a Bullet object kept out of play (user index 3), and where it waits.
constexpr int kRetired = 1;
const btVector3 kRetiredAt(-1024.0f, -1.0e5f, -1024.0f);
constexpr std::uint32_t kRetiredRow = 512;
constexpr std::size_t kMaxRetired = 256;
constexpr float kRetiredSpacing = 4.0f;
constexpr float kMinDimension = 1e-4f;
constexpr float kMinMass = 1e-7f;
constexpr std::size_t kReserve = 1024;

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

constexpr std::size_t kShapeBytes =
    std::max({sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape),
              sizeof(btCapsuleShapeX), sizeof(btCapsuleShapeZ)});

std::uint64_t Pack(ObjectId id) {
    return (std::uint64_t(id.index) << 32) | id.gen;
}
ObjectId Unpack(std::uint64_t k) {
    return {static_cast<std::uint32_t>(k >> 32), static_cast<std::uint32_t>(k)};
}

struct PairKey {
    std::uint64_t a = 0;  // the smaller collider id
    std::uint64_t b = 0;
    auto operator<=>(const PairKey&) const = default;
};

}  // namespace

// One collider in the world. Its Bullet shape lives in `storage` so that a size or scale change
// rebuilds it in place, without the heap and without touching the objects that point at it.
struct PhysicsPart {
    PhysicsNode* node = nullptr;
    Collider* collider = nullptr;
    ObjectId colliderId;
    ShapeDesc desc;
    Vector3 builtScale{1.0f};
    bool trigger = false;
    bool hasShape = false;
    btCollisionObject* object = nullptr;  // `standalone`, or the node's body for its primary
    btCollisionObject standalone;
    alignas(16) std::byte storage[kShapeBytes];
    // What the narrow phase last saw of this object: a pair whose two objects kept their
    // transform and shape since then has the same contacts, so it is not tested again.
    std::uint32_t shapeGen = 0;
    std::uint32_t seenShapeGen = ~0u;
    std::uint64_t seenStep = 0;
    bool movedSinceSeen = true;
    btTransform seenTransform = btTransform::getIdentity();
    // The layers its Bullet object was last given to meet.
    std::uint32_t mask = 0;

    btCollisionShape* shape() { return std::launder(reinterpret_cast<btCollisionShape*>(storage)); }
    ~PhysicsPart() { DropShape(); }
    void DropShape() {
        if (hasShape)
            std::destroy_at(shape());
        hasShape = false;
    }
};

// Everything of one GameObject: its rigid body (if enabled) and its enabled colliders. The body
// takes the first collider's shape; further colliders ride along as kinematic objects.
struct PhysicsNode {
    GameObject* go = nullptr;
    Rigidbody* rb = nullptr;
    std::vector<std::unique_ptr<PhysicsPart>> parts;
    std::unique_ptr<btRigidBody> body;
    PhysicsPart* primary = nullptr;
    bool dirty = true;       // membership or kind changed: rebuild before the next sync
    bool moved = false;      // a MovePosition/MoveRotation was applied this step
    bool placed = false;     // `placedPose` is the body's pose as code last set it
    bool placedNow = false;  // code set the pose for this step (the body is being moved)
    bool boxPlaced = false;  // and its broadphase box with it (a query's placement)
    btTransform placedPose = btTransform::getIdentity();
    bool kinematic = false;
    // Asleep at rest with only triggers: flagged kinematic in Bullet meanwhile, which then
    // skips it in every per-body pass (a sleeping dynamic body is still predicted each step).
    // Nothing can push a trigger, so this changes no motion.
    bool parked = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;  // as last given to Bullet
    bool listed = false;                                            // on the world's dirty list
    bool reshape = false;    // a collider's shape field was set since the last sync
    bool poseStale = false;  // its transform moved since the last placement
    Vector3 scale{1.0f};
    float mass = -1.0f;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    std::size_t liveIndex = 0;
    // As of the last build: the object's layer and the layers its components' OnTriggerEnter act
    // on (a new component or layer rebuilds the node: its pairs were chosen by them).
    int layer = 0;
    std::uint32_t hears = 0;
};

namespace {

// Which layers can ever act on which, from what the world has seen: the layers each layer's
// listeners act on (TriggerLayers of the components with OnTriggerEnter) and the layers of
// dynamic bodies with a solid collider, the only things a solid pushes or is pushed by. It only
// grows: a mask wider than needed costs a pair the pair filter turns down, one too narrow would
// lose contacts.
struct LayerFilter {
    static constexpr std::uint32_t kAll = 0xffffffffu;
    // heardBy[l]: the layers of objects that act on objects of layer l.
    std::uint32_t heardBy[32] = {};
    std::uint32_t pushers = 0;
    // An object outside layers 0-31 listens or pushes: its layer has no bit, so masks stop
    // narrowing.
    bool open = false;

    static bool InRange(int layer) { return layer >= 0 && layer < 32; }
    static std::uint32_t Bit(int layer) { return InRange(layer) ? 1u << layer : kAll; }
    static bool Dynamic(const PhysicsNode& n) { return n.rb && !n.kinematic; }

    // Notes what the node acts on; true when some mask grew.
    bool Note(const PhysicsNode& n, bool solid) {
        const bool pushes = Dynamic(n) && solid;
        if (!InRange(n.layer)) {
            const bool was = open;
            open = open || n.hears != 0 || pushes;
            return open != was;
        }
        const std::uint32_t bit = 1u << n.layer;
        bool grew = false;
        for (int l = 0; l < 32; ++l)
            if (((n.hears >> l) & 1u) != 0 && (heardBy[l] & bit) == 0) {
                heardBy[l] |= bit;
                grew = true;
            }
        if (pushes && (pushers & bit) == 0) {
            pushers |= bit;
            grew = true;
        }
        return grew;
    }

    std::uint32_t Mask(const PhysicsNode& n, bool trigger) const {
        if (open || !InRange(n.layer))
            return kAll;
        std::uint32_t m = n.hears | heardBy[n.layer];
        if (!trigger)
            m |= Dynamic(n) ? kAll : pushers;
        return m;
    }
};

struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<PhysicsPart*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<PhysicsPart*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b)
            return true;
        // Colliders of one object never meet each other.
        if (a->node == b->node)
            return false;
        // A trigger pair pushes nothing: it is made only for the enter events somebody acts on,
        // which need a body on one side.
        if (a->trigger || b->trigger)
            return (a->node->rb || b->node->rb) &&
                   (Hears(*a->node, b->node->layer) || Hears(*b->node, a->node->layer));
        // Solids meet only where a dynamic body can be pushed (kinematic against kinematic or
        // static reports and does nothing).
        return Dynamic(*a) || Dynamic(*b);
    }
    static bool Dynamic(const PhysicsPart& p) { return p.node->rb && !p.node->kinematic; }
    static bool Hears(const PhysicsNode& n, int layer) {
        return n.hears == Component::kAllLayers ||
               (layer >= 0 && layer < 32 && ((n.hears >> layer) & 1u) != 0);
    }
};

// Step number of the narrow phase in progress (one world steps at a time).
std::uint64_t gNarrowStep = 0;
// The step's trigger pairs that touch, and those that touched at the step before (sorted).
std::vector<PairKey>* gTouching = nullptr;
const std::vector<PairKey>* gTouched = nullptr;

bool MovedSinceSeen(const btCollisionObject* co) {
    auto* p = static_cast<PhysicsPart*>(co->getUserPointer());
    if (!p)
        return true;
    if (p->seenStep != gNarrowStep) {
        p->seenStep = gNarrowStep;
        const btTransform& t = co->getWorldTransform();
        p->movedSinceSeen = p->seenShapeGen != p->shapeGen || !(t == p->seenTransform);
        p->seenTransform = t;
        p->seenShapeGen = p->shapeGen;
    }
    return p->movedSinceSeen;
}

ConvexCore CoreOf(const btCollisionObject& co, bool& known) {
    const btCollisionShape* shape = co.getCollisionShape();
    const btTransform& t = co.getWorldTransform();
    ConvexCore c;
    known = true;
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            c.kind = ConvexCore::Kind::Point;
            c.a = FromBt(t.getOrigin());
            c.margin = static_cast<const btSphereShape*>(shape)->getRadius();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            const btVector3 half =
                t.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
            c.kind = ConvexCore::Kind::Segment;
            c.a = FromBt(t.getOrigin() - half);
            c.b = FromBt(t.getOrigin() + half);
            c.margin = capsule->getRadius();
            break;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const auto* box = static_cast<const btBoxShape*>(shape);
            c.kind = ConvexCore::Kind::Box;
            c.center = FromBt(t.getOrigin());
            for (int i = 0; i < 3; ++i)
                c.axes[i] = FromBt(t.getBasis().getColumn(i));
            c.half = FromBt(box->getHalfExtentsWithoutMargin().absolute());
            c.margin = box->getMargin();
            break;
        }
        default:
            known = false;
    }
    return c;
}

// Whether two convex shapes meet, in Bullet's own model of them; boxes against boxes (and any
// other shape) through its distance search on the cores.
bool ShapesMeet(const btCollisionObject& x, const btCollisionObject& y) {
    bool knownX = false;
    bool knownY = false;
    const ConvexCore cx = CoreOf(x, knownX);
    const ConvexCore cy = CoreOf(y, knownY);
    float d2 = 0.0f;
    if (knownX && knownY && CoreDistanceSquared(cx, cy, d2)) {
        const float reach = cx.margin + cy.margin;
        return d2 < reach * reach;
    }
    const auto* sx = static_cast<const btConvexShape*>(x.getCollisionShape());
    const auto* sy = static_cast<const btConvexShape*>(y.getCollisionShape());
    btGjkEpaSolver2::sResults result;
    if (btGjkEpaSolver2::Distance(sx, x.getWorldTransform(), sy, y.getWorldTransform(),
                                  btVector3(1, 0, 0), result))
        return result.distance < sx->getMargin() + sy->getMargin();
    return result.status == btGjkEpaSolver2::sResults::Penetrating;
}

// Bullet dispatches every overlapping pair every step. A trigger pair only needs to know whether
// its shapes meet, so it never reaches Bullet's contact generation (for a sphere or capsule deep
// in a box that is a penetration-depth search each step). A solid pair that was tested before
// and whose objects have not moved keeps its manifold as it is (the test would give the same
// points).
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    auto* objectA = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* objectB = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool movedA = MovedSinceSeen(objectA);
    const bool movedB = MovedSinceSeen(objectB);
    auto* a = static_cast<PhysicsPart*>(objectA->getUserPointer());
    auto* b = static_cast<PhysicsPart*>(objectB->getUserPointer());
    if (a && b && (a->trigger || b->trigger)) {
        // Only a body (moving or not) makes a trigger pair heard.
        if ((!a->node->rb && !b->node->rb) || !gTouching)
            return;
        const std::uint64_t ka = Pack(a->colliderId);
        const std::uint64_t kb = Pack(b->colliderId);
        const PairKey key = ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
        bool meet = false;
        if (!movedA && !movedB && gTouched && a->desc.kind == ShapeKind::Box &&
            b->desc.kind == ShapeKind::Box)
            meet = std::binary_search(gTouched->begin(), gTouched->end(), key);
        else
            meet = ShapesMeet(*objectA, *objectB);
        if (meet)
            gTouching->push_back(key);
        return;
    }
    if (pair.m_algorithm && !movedA && !movedB)
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* probe, std::span<Collider*> out, std::uint32_t mask)
        : probe(probe), out(out), mask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (count >= out.size())
            return false;
        auto* part = static_cast<PhysicsPart*>(
            static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        if (!part)
            return false;
        int layer = part->collider->gameObject()->layer();
        return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
    }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        const btCollisionObject* hit =
            w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        auto* part = static_cast<PhysicsPart*>(hit->getUserPointer());
        if (!part || count >= out.size())
            return 0;
        for (std::size_t i = 0; i < count; ++i)
            if (out[i] == part->collider)
                return 0;
        out[count++] = part->collider;
        return 0;
    }

    const btCollisionObject* probe;
    std::span<Collider*> out;
    std::uint32_t mask;
    std::size_t count = 0;
};

}  // namespace

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms (4.4 MB), made up
// front. The stress chunk peaks at about 100 manifolds, a shipped level at about 60: 256 of each
// leaves room, and past the pool Bullet takes single blocks from the heap.
static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorldImpl {
    // --- construction ----------------------------------------------------------------------------
    explicit PhysicsWorldImpl(PhysicsWorld& owner);
    ~PhysicsWorldImpl();

    // --- membership ------------------------------------------------------------------------------
    const PhysicsNode* NodeOf(const Rigidbody& rb) const { return rb.node_; }
    PhysicsNode* ExistingNode(const GameObject* go) const;
    PhysicsNode* NodeFor(GameObject* go);
    void FreeNode(PhysicsNode* n);
    void Reserve(std::size_t objects, std::size_t colliders);
    void ReserveLists();
    void AddPart(Collider* c);
    void RemovePart(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);

    // Membership, kind, layer or listeners changed: rebuilt at the next sync or query.
    void MarkDirty(PhysicsNode& n);
    // Looked at by the next sync (a shape field set, a body asked to move or placed by a query).
    void List(PhysicsNode& n);
    void Changed(Collider* c, bool rebuild);
    void Changed(Rigidbody* rb, bool rebuild);

    // What code moved since the last sync, from the transforms' own list, onto the visit list.
    void TakeMoved();
    void Visit(PhysicsNode& n);
    // After a sync: the body needs a look at the next one even if nothing touches it (a dynamic
    // body integrates, a kinematic one placed or moving is put to sleep once it stops).
    static bool Watched(const PhysicsNode& n);

    // Before a query: only what changed (membership and kind, poses). Shape fields edited by
    // code are the step's to pick up (or SyncTransforms'): the query leaves the other objects
    // alone.
    void SyncChanged();
    void TakeMovedAndPlace();
    void ForgetPairs(ObjectId colliderId);

    // --- building --------------------------------------------------------------------------------
    // Takes the node's objects out of play. Bullet would free their broadphase proxies and
    // make new ones when the object (a pooled minion, pickup or bullet) comes back, so they stay
    // in its world instead: asleep, far away, meeting nothing, until AddObject revives them.
    void Detach(PhysicsNode& n);
    static bool Retired(const btCollisionObject& co);
    void Retire(btCollisionObject& co);
    void AddObject(btCollisionObject& co, int group, int mask);
    void Unlist(btCollisionObject& co);
    void Evict(btCollisionObject& co);
    static void BuildShape(PhysicsPart& p, const ShapeDesc& d, const Vector3& scale);
    static Vector3 Offset(const PhysicsPart& p, const Vector3& scale, const Quaternion& rot);
    btTransform PartPose(const PhysicsPart* p, const PhysicsNode& n, const Vector3& pos,
                         const Quaternion& rot) const;
    void UpdateMass(PhysicsNode& n);

    // What the pair filter reads of the object.
    static void NoteListeners(PhysicsNode& n);
    // The node's listeners and pushing widen what others may meet: before it is added, the
    // objects already in the world are given the wider masks in place (the add then makes its
    // pairs with them at once).
    void NoteLayers(const PhysicsNode& n);
    // Adds the part's object (the node's body for its primary) under its layer and mask.
    void AddToWorld(PhysicsPart& p, btCollisionObject& co);
    void Build(PhysicsNode& n);

    // --- placing and body settings ---------------------------------------------------------------
    // Places the node's Bullet objects at the transform's pose; the body too unless skipped.
    // `boxes` false leaves the broadphase boxes of active objects to the step about to run:
    // Bullet recomputes the box of every active object itself.
    void Place(PhysicsNode& n, bool placeBody, bool boxes = true);

    // Every axis frozen: no force, contact or gravity can move it, only code can.
    static bool Frozen(RigidbodyConstraints c);

    // Parked and nothing asks it to move (code may place a frozen one): Bullet already holds
    // exactly what a full sync would give it (no velocity, no gravity, the same factors, mass).
    static bool StaysParked(const PhysicsNode& n, const Rigidbody& rb);

    // Before a step of dt > 0: what code asked of the body since the last one.
    void SyncBody(PhysicsNode& n, float dt);
    static bool OnlyTriggers(const PhysicsNode& n);
    static void Unpark(PhysicsNode& n);

    // --- the step: sync, read-back, trigger contacts ---------------------------------------------
    // The nodes, their colliders, bodies and objects lie all over the heap and a sync reads a
    // little of each: ask for them a few nodes ahead (the node first, what it points at once
    // the node has arrived).
    void Prefetch(std::size_t i) const;
    void Sync(float dt);
    void Pull();

    // The step itself noted every trigger pair whose shapes meet (the broadphase pair alone
    // appears a few steps before they do); a pair that meets now and did not before enters.
    void CollectContacts();
    static Collider* Live(std::uint64_t key);

    // Every component of `self`'s object hears of `other`. Objects are looked up again before
    // each call: a handler may deactivate, destroy or add to either side.
    static void Notify(std::uint64_t self, std::uint64_t other);
    void Dispatch();

    // --- queries ---------------------------------------------------------------------------------
    int Overlap(const Vector3& center, float radius, std::span<Collider*> out, std::uint32_t mask);

    PhysicsWorld& owner;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    LayerFilter layers;
    btSphereShape placeholder{0.05f};
    btSphereShape querySphere{0.5f};
    btCollisionObject queryObject;
    // Objects Bullet holds that are out of play (each knows its place here by user index 2).
    // Every step still walks them in Bullet's object lists, so only the latest few are kept:
    // past that, one of the others really leaves.
    std::vector<btCollisionObject*> retired;
    std::size_t evictAt = 0;
    std::uint32_t retireSerial = 0;
    std::vector<PhysicsNode*> live;
    std::vector<Transform*> movedTransforms;  // the transforms' move list (Transform::SetMoveList)
    std::vector<PhysicsNode*> dirtyNodes;
    // A sync looks only at what moved, changed or is watched, in the order of `live` (the order
    // Bullet is handed its updates in stays the one of a walk over every node): one bit per
    // entry of `live`, walked into `visit`, which the step's pull reads back.
    std::vector<std::uint64_t> visitBits;
    std::vector<PhysicsNode*> visit;
    std::vector<PhysicsNode*> watched;
    std::vector<std::unique_ptr<PhysicsNode>> owned;
    std::vector<std::unique_ptr<PhysicsNode>> freeNodes;
    std::vector<std::unique_ptr<PhysicsPart>> freeParts;
    std::vector<PairKey> touching;
    std::vector<PairKey> previous;
    std::vector<PairKey> pendingEnter;
};

// --- construction --------------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& owner) : owner(owner) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    // Sleeping bodies keep their boxes: nothing moves them without Place, which updates the
    // box itself.
    world.setForceUpdateAllAabbs(false);
    // A moving object's broadphase box reaches its full size ahead in the direction it moves:
    // the steps while it stays inside test nothing against the trees (clumped walkers otherwise
    // meet each other's boxes every step, only for the filter to turn each pair down). At half
    // its size, the stress chunk's walkers left their box at four moves in ten, each a tree update
    // and a search of both trees for new pairs: the longer reach costs less than the pairs it
    // adds.
    broadphase.m_prediction = 2.0f;
    world.setGravity(ToBt(gravity));
    queryObject.setCollisionShape(&querySphere);
    live.reserve(kReserve);
    ReserveLists();
    movedTransforms.reserve(kReserve);
    touching.reserve(kReserve);
    previous.reserve(kReserve);
    pendingEnter.reserve(kReserve);
    retired.reserve(kMaxRetired);
    owned.reserve(kReserve);
    freeParts.reserve(kReserve);
    freeNodes.reserve(kReserve);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // Normally empty: the scene is cleared first and every component leaves on disable.
    while (!live.empty()) {
        PhysicsNode* n = live.back();
        while (!n->parts.empty())
            RemovePart(n->parts.back()->collider);
        if (n->rb)
            RemoveBody(n->rb);
    }
    // The retired objects live in the pools, which go before the Bullet world does.
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
        btCollisionObject* co = world.getCollisionObjectArray()[i];
        if (auto* b = btRigidBody::upcast(co))
            world.removeRigidBody(b);
        else
            world.removeCollisionObject(co);
    }
}

// --- membership ----------------------------------------------------------------------------------

PhysicsNode* PhysicsWorldImpl::ExistingNode(const GameObject* go) const {
    for (const auto& c : go->components()) {
        const TypeInfo& t = c->GetType();
        if (t.IsA(Rigidbody::StaticType())) {
            auto* rb = static_cast<Rigidbody*>(c.get());
            if (rb->node_ && rb->world_ == &owner)
                return rb->node_;
        } else if (t.IsA(Collider::StaticType())) {
            auto* col = static_cast<Collider*>(c.get());
            if (col->part_ && col->world_ == &owner)
                return col->part_->node;
        }
    }
    return nullptr;
}

PhysicsNode* PhysicsWorldImpl::NodeFor(GameObject* go) {
    if (PhysicsNode* n = ExistingNode(go))
        return n;
    std::unique_ptr<PhysicsNode> made;
    if (!freeNodes.empty()) {
        made = std::move(freeNodes.back());
        freeNodes.pop_back();
    } else {
        made = std::make_unique<PhysicsNode>();
    }
    PhysicsNode* n = made.get();
    n->go = go;
    n->rb = nullptr;
    n->primary = nullptr;
    n->dirty = false;
    n->listed = false;
    n->poseStale = false;
    n->reshape = false;
    MarkDirty(*n);
    n->moved = false;
    go->transform()->SetMoveList(&movedTransforms, n);
    n->liveIndex = live.size();
    live.push_back(n);
    ReserveLists();
    owned.push_back(std::move(made));
    return n;
}

void PhysicsWorldImpl::Reserve(std::size_t objects, std::size_t colliders) {
    live.reserve(objects);
    owned.reserve(objects);
    movedTransforms.reserve(objects);
    freeNodes.reserve(objects);
    ReserveLists();
    while (owned.size() + freeNodes.size() < objects) {
        auto n = std::make_unique<PhysicsNode>();
        n->parts.reserve(2);  // a body's collider or two
        freeNodes.push_back(std::move(n));
    }
    std::size_t inUse = 0;
    for (const PhysicsNode* n : live)
        inUse += n->parts.size();
    freeParts.reserve(colliders);
    while (inUse + freeParts.size() < colliders)
        freeParts.push_back(std::make_unique<PhysicsPart>());
}

void PhysicsWorldImpl::ReserveLists() {
    // Each list holds a node once: as long as `live` can grow without the heap, none needs it.
    const std::size_t n = live.capacity();
    if (visit.capacity() < n) {
        visit.reserve(n);
        watched.reserve(n);
        dirtyNodes.reserve(n);
    }
    if (visitBits.size() * 64 < n)
        visitBits.resize(n / 64 + 1);
}

void PhysicsWorldImpl::FreeNode(PhysicsNode* n) {
    Detach(*n);
    n->go->transform()->SetMoveList(nullptr);
    if (n->listed)
        std::erase(dirtyNodes, n);
    n->listed = false;
    std::erase(watched, n);
    std::size_t i = n->liveIndex;
    live[i] = live.back();
    live[i]->liveIndex = i;
    live.pop_back();
    for (auto it = owned.begin(); it != owned.end(); ++it)
        if (it->get() == n) {
            freeNodes.push_back(std::move(*it));
            *it = std::move(owned.back());
            owned.pop_back();
            break;
        }
}

void PhysicsWorldImpl::AddPart(Collider* c) {
    if (c->part_)
        return;
    PhysicsNode* n = NodeFor(c->gameObject());
    std::unique_ptr<PhysicsPart> p;
    if (!freeParts.empty()) {
        p = std::move(freeParts.back());
        freeParts.pop_back();
    } else {
        p = std::make_unique<PhysicsPart>();
    }
    p->node = n;
    p->collider = c;
    p->colliderId = c->id();
    p->desc = c->shape();
    p->trigger = c->isTrigger();
    p->object = nullptr;
    c->world_ = &owner;
    c->part_ = p.get();
    n->parts.push_back(std::move(p));
    MarkDirty(*n);
}

void PhysicsWorldImpl::RemovePart(Collider* c) {
    if (c->world_ != &owner)
        return;
    PhysicsPart* p = c->part_;
    c->part_ = nullptr;
    c->world_ = nullptr;
    if (!p)
        return;
    PhysicsNode* n = p->node;
    Detach(*n);
    if (n->primary == p) {
        n->body->setCollisionShape(&placeholder);
        n->body->setUserPointer(nullptr);
        n->primary = nullptr;
    }
    ForgetPairs(p->colliderId);
    p->DropShape();
    p->standalone.setUserPointer(nullptr);
    p->collider = nullptr;
    p->node = nullptr;
    p->object = nullptr;
    for (auto it = n->parts.begin(); it != n->parts.end(); ++it)
        if (it->get() == p) {
            freeParts.push_back(std::move(*it));
            n->parts.erase(it);
            break;
        }
    MarkDirty(*n);
    if (n->parts.empty() && !n->rb)
        FreeNode(n);
}

void PhysicsWorldImpl::AddBody(Rigidbody* rb) {
    if (rb->node_)
        return;
    PhysicsNode* n = NodeFor(rb->gameObject());
    if (n->rb) {
        Log::Warning("a second Rigidbody on " + rb->gameObject()->name() + " is ignored", rb);
        return;
    }
    n->rb = rb;
    MarkDirty(*n);
    rb->world_ = &owner;
    rb->node_ = n;
}

void PhysicsWorldImpl::RemoveBody(Rigidbody* rb) {
    if (rb->world_ != &owner)
        return;
    PhysicsNode* n = rb->node_;
    rb->node_ = nullptr;
    rb->world_ = nullptr;
    if (!n)
        return;
    Detach(*n);
    if (n->body) {
        n->body->setCollisionShape(&placeholder);
        n->body->setUserPointer(nullptr);
    }
    n->rb = nullptr;
    n->primary = nullptr;
    MarkDirty(*n);
    if (n->parts.empty())
        FreeNode(n);
}

void PhysicsWorldImpl::MarkDirty(PhysicsNode& n) {
    n.dirty = true;
    List(n);
}

void PhysicsWorldImpl::List(PhysicsNode& n) {
    if (!n.listed) {
        n.listed = true;
        dirtyNodes.push_back(&n);
    }
}

void PhysicsWorldImpl::Changed(Collider* c, bool rebuild) {
    if (c->world_ != &owner || !c->part_)
        return;
    PhysicsNode& n = *c->part_->node;
    if (rebuild) {
        MarkDirty(n);
    } else {
        n.reshape = true;
        List(n);
    }
}

void PhysicsWorldImpl::Changed(Rigidbody* rb, bool rebuild) {
    if (rb->world_ != &owner || !rb->node_)
        return;
    if (rebuild)
        MarkDirty(*rb->node_);
    else
        List(*rb->node_);
}

void PhysicsWorldImpl::Visit(PhysicsNode& n) {
    visitBits[n.liveIndex / 64] |= std::uint64_t{1} << (n.liveIndex % 64);
}

void PhysicsWorldImpl::TakeMoved() {
    for (Transform* t : movedTransforms) {
        t->TakeMoved();
        auto* n = static_cast<PhysicsNode*>(t->moveTag());
        n->poseStale = true;
        Visit(*n);
    }
    movedTransforms.clear();
}

bool PhysicsWorldImpl::Watched(const PhysicsNode& n) {
    if (!n.rb || !n.body)
        return false;
    const Rigidbody& rb = *n.rb;
    return !n.kinematic || n.placedNow || rb.hasMovePosition_ || rb.hasMoveRotation_ ||
           n.body->getActivationState() == DISABLE_DEACTIVATION;
}

void PhysicsWorldImpl::SyncChanged() {
    // Shape fields and what code asked of a body are the step's: those nodes stay listed, and
    // so does every body, which the step's sync still has to give the rest.
    std::size_t kept = 0;
    for (PhysicsNode* n : dirtyNodes) {
        if (n->dirty)
            Build(*n);
        if (n->reshape || n->rb)
            dirtyNodes[kept++] = n;
        else
            n->listed = false;
    }
    dirtyNodes.resize(kept);
    TakeMovedAndPlace();
}

void PhysicsWorldImpl::TakeMovedAndPlace() {
    for (Transform* t : movedTransforms) {
        t->TakeMoved();
        auto* n = static_cast<PhysicsNode*>(t->moveTag());
        if (!n->dirty) {
            Place(*n, true);
            // Placed now: the step's sync tells the body so.
            if (n->rb)
                List(*n);
        }
    }
    movedTransforms.clear();
}

void PhysicsWorldImpl::ForgetPairs(ObjectId colliderId) {
    const std::uint64_t k = Pack(colliderId);
    std::erase_if(previous, [k](const PairKey& p) { return p.a == k || p.b == k; });
}

// --- building ------------------------------------------------------------------------------------

void PhysicsWorldImpl::Detach(PhysicsNode& n) {
    if (n.body && n.body->getBroadphaseHandle())
        Retire(*n.body);
    for (auto& p : n.parts)
        if (p->standalone.getBroadphaseHandle())
            Retire(p->standalone);
}

bool PhysicsWorldImpl::Retired(const btCollisionObject& co) {
    return co.getUserIndex3() == kRetired;
}

void PhysicsWorldImpl::Retire(btCollisionObject& co) {
    if (Retired(co))
        return;
    btBroadphaseProxy* proxy = co.getBroadphaseHandle();
    world.getPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
    proxy->m_collisionFilterGroup = 0;
    proxy->m_collisionFilterMask = 0;
    co.setUserPointer(nullptr);
    co.setUserIndex3(kRetired);
    // Its shape may be about to go: nothing reads it while it is asleep and meets nothing.
    co.setCollisionShape(&placeholder);
    // Each waits on a spot of its own: piled on one, every retirement would meet all the others
    // in the broadphase.
    const std::uint32_t slot = retireSerial++ % (kRetiredRow * kRetiredRow);
    const btVector3 at =
        kRetiredAt + btVector3(kRetiredSpacing * static_cast<float>(slot % kRetiredRow), 0.0f,
                               kRetiredSpacing * static_cast<float>(slot / kRetiredRow));
    const btTransform away(btQuaternion::getIdentity(), at);
    co.setWorldTransform(away);
    co.setInterpolationWorldTransform(away);
    if (auto* b = btRigidBody::upcast(&co)) {
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->clearForces();
    }
    co.forceActivationState(ISLAND_SLEEPING);
    broadphase.setAabb(proxy, at, at, &dispatcher);
    if (retired.size() >= kMaxRetired)
        Evict(*retired[evictAt++ % retired.size()]);
    co.setUserIndex2(static_cast<int>(retired.size()));
    retired.push_back(&co);
}

void PhysicsWorldImpl::Unlist(btCollisionObject& co) {
    const auto i = static_cast<std::size_t>(co.getUserIndex2());
    retired[i] = retired.back();
    retired[i]->setUserIndex2(static_cast<int>(i));
    retired.pop_back();
    co.setUserIndex3(0);
}

void PhysicsWorldImpl::Evict(btCollisionObject& co) {
    Unlist(co);
    if (auto* b = btRigidBody::upcast(&co))
        world.removeRigidBody(b);
    else
        world.removeCollisionObject(&co);
}

void PhysicsWorldImpl::AddObject(btCollisionObject& co, int group, int mask) {
    if (!co.getBroadphaseHandle()) {
        if (auto* b = btRigidBody::upcast(&co))
            world.addRigidBody(b, group, mask);
        else
            world.addCollisionObject(&co, group, mask);
        return;
    }
    // Back from retirement: the same proxy, under its new filter, where it now stands.
    Unlist(co);
    btBroadphaseProxy* proxy = co.getBroadphaseHandle();
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    world.updateSingleAabb(&co);
}

void PhysicsWorldImpl::BuildShape(PhysicsPart& p, const ShapeDesc& d, const Vector3& scale) {
    p.DropShape();
    ++p.shapeGen;
    const ScaledShape shape = ScaleShape(d, scale);
    const Vector3& k = shape.dims;
    void* at = static_cast<void*>(p.storage);
    switch (shape.kind) {
        case ShapeKind::Box:
            ::new (at) btBoxShape(ToBt(k));
            break;
        case ShapeKind::Sphere:
            ::new (at) btSphereShape(k.x);
            break;
        case ShapeKind::Capsule:
            if (shape.axis == 0)
                ::new (at) btCapsuleShapeX(k.x, k.y);
            else if (shape.axis == 1)
                ::new (at) btCapsuleShape(k.x, k.y);
            else
                ::new (at) btCapsuleShapeZ(k.x, k.y);
            break;
    }
    p.hasShape = true;
    p.desc = d;
    p.builtScale = scale;
}

Vector3 PhysicsWorldImpl::Offset(const PhysicsPart& p, const Vector3& scale,
                                 const Quaternion& rot) {
    return rot * (p.desc.center * scale);
}

btTransform PhysicsWorldImpl::PartPose(const PhysicsPart* p, const PhysicsNode& n,
                                       const Vector3& pos, const Quaternion& rot) const {
    Vector3 at = p ? pos + Offset(*p, n.scale, rot) : pos;
    return btTransform(ToBt(rot), ToBt(at));
}

void PhysicsWorldImpl::UpdateMass(PhysicsNode& n) {
    btRigidBody& b = *n.body;
    if (n.kinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
    } else {
        const float m = std::max(n.rb->mass, kMinMass);
        btVector3 inertia(0, 0, 0);
        if (n.primary)
            n.primary->shape()->calculateLocalInertia(m, inertia);
        else
            inertia.setValue(0.1f * m, 0.1f * m, 0.1f * m);  // a solid ball of radius 0.5
        b.setMassProps(m, inertia);
    }
    b.updateInertiaTensor();
    n.mass = n.rb->mass;
}

void PhysicsWorldImpl::NoteListeners(PhysicsNode& n) {
    n.layer = n.go->layer();
    n.hears = 0;
    for (const auto& c : n.go->components())
        if (c->GetType().hasTriggerEnter)
            n.hears |= c->TriggerLayers();
}

void PhysicsWorldImpl::NoteLayers(const PhysicsNode& n) {
    bool solid = false;
    for (const auto& p : n.parts)
        solid = solid || !p->trigger;
    if (!layers.Note(n, solid))
        return;
    for (PhysicsNode* other : live)
        for (auto& p : other->parts)
            if (p->object && p->object->getBroadphaseHandle()) {
                p->mask = layers.Mask(*other, p->trigger);
                p->object->getBroadphaseHandle()->m_collisionFilterMask = static_cast<int>(p->mask);
            }
}

void PhysicsWorldImpl::AddToWorld(PhysicsPart& p, btCollisionObject& co) {
    PhysicsNode& n = *p.node;
    p.mask = layers.Mask(n, p.trigger);
    AddObject(co, static_cast<int>(LayerFilter::Bit(n.layer)), static_cast<int>(p.mask));
}

void PhysicsWorldImpl::Build(PhysicsNode& n) {
    Detach(n);
    NoteListeners(n);
    n.placed = false;
    Transform* t = n.go->transform();
    const Vector3 pos = t->position();
    const Quaternion rot = t->rotation();
    n.scale = t->lossyScale();
    n.reshape = false;
    for (auto& p : n.parts) {
        p->trigger = p->collider->isTrigger();
        p->object = nullptr;
        BuildShape(*p, p->collider->shape(), n.scale);
    }
    n.primary = nullptr;
    n.parked = false;
    n.boxPlaced = false;
    n.kinematic = n.rb && n.rb->isKinematic();
    NoteLayers(n);
    if (n.rb) {
        if (!n.body) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &placeholder);
            n.body = std::make_unique<btRigidBody>(info);
        }
        btRigidBody& b = *n.body;
        n.primary = n.parts.empty() ? nullptr : n.parts.front().get();
        b.setCollisionShape(n.primary ? n.primary->shape() : &placeholder);
        int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                              btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                              btCollisionObject::CF_STATIC_OBJECT);
        if (n.kinematic)
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (!n.primary || n.primary->trigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b.setCollisionFlags(flags);
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        UpdateMass(n);
        n.drag = n.angularDrag = -1.0f;
        b.setUserPointer(n.primary);
        btTransform pose = PartPose(n.primary, n, pos, rot);
        b.setWorldTransform(pose);
        b.setInterpolationWorldTransform(pose);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.clearForces();
        // A body without a collider still moves but meets nothing.
        if (n.primary) {
            n.primary->object = &b;
            AddToWorld(*n.primary, b);
        } else {
            AddObject(b, 0, 0);
        }
        b.forceActivationState(DISABLE_DEACTIVATION);
    }
    for (auto& p : n.parts) {
        if (p.get() == n.primary)
            continue;
        btCollisionObject& co = p->standalone;
        co.setCollisionShape(p->shape());
        int flags =
            n.rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (p->trigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        co.setCollisionFlags(flags);
        co.setUserPointer(p.get());
        co.setWorldTransform(PartPose(p.get(), n, pos, rot));
        co.setInterpolationWorldTransform(co.getWorldTransform());
        p->object = &co;
        AddToWorld(*p, co);
        // A collider without a body moves only when code places it, which updates its box:
        // asleep, the step leaves its box alone. Riders of a body stay awake with it.
        co.forceActivationState(n.rb ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
    n.dirty = false;
}

// --- placing and body settings -------------------------------------------------------------------

void PhysicsWorldImpl::Place(PhysicsNode& n, bool placeBody, bool boxes) {
    Transform* t = n.go->transform();
    const Vector3 pos = t->position();
    const Quaternion rot = t->rotation();
    const Vector3 scale = t->lossyScale();
    if (scale != n.scale) {
        n.scale = scale;
        for (auto& p : n.parts)
            BuildShape(*p, p->desc, scale);
        if (n.rb && n.body)
            UpdateMass(n);
    }
    for (auto& p : n.parts) {
        if (p.get() == n.primary)
            continue;
        p->standalone.setWorldTransform(PartPose(p.get(), n, pos, rot));
        if (boxes || !p->standalone.isActive())
            world.updateSingleAabb(&p->standalone);
    }
    if (placeBody && n.rb && n.body) {
        btTransform pose = PartPose(n.primary, n, pos, rot);
        // A pose set by code is a teleport, for kinematic bodies too: only MovePosition
        // leaves the last pose in place for the step to derive a sweeping velocity from.
        n.body->setWorldTransform(pose);
        n.body->setInterpolationWorldTransform(pose);
        // A parked body sleeps through the step, which leaves its box where it was.
        n.boxPlaced = boxes || n.parked;
        if (n.boxPlaced)
            world.updateSingleAabb(n.body.get());
        n.placedPose = pose;
        n.placed = true;
        n.placedNow = true;
    }
    n.poseStale = false;
}

bool PhysicsWorldImpl::Frozen(RigidbodyConstraints c) {
    return (c & RigidbodyConstraints::FreezeAll) == RigidbodyConstraints::FreezeAll;
}

bool PhysicsWorldImpl::StaysParked(const PhysicsNode& n, const Rigidbody& rb) {
    const Vector3 zero(0.0f);
    return n.parked && (!n.placedNow || Frozen(rb.constraints)) && !rb.hasMovePosition_ &&
           !rb.hasMoveRotation_ && (!rb.useGravity || Frozen(rb.constraints)) &&
           rb.constraints == n.constraints && rb.mass == n.mass && rb.drag == n.drag &&
           rb.angularDrag == n.angularDrag && rb.velocity == zero && rb.angularVelocity == zero &&
           rb.pendingForce_ == zero && rb.pendingSpin_ == zero && rb.pendingTorque_ == zero &&
           rb.pendingTorqueImpulse_ == zero;
}

void PhysicsWorldImpl::SyncBody(PhysicsNode& n, float dt) {
    Rigidbody& rb = *n.rb;
    btRigidBody& b = *n.body;
    if (StaysParked(n, rb)) {
        n.placedNow = false;
        return;
    }
    if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
        Transform* t = n.go->transform();
        const Vector3 pos = rb.hasMovePosition_ ? rb.movePosition_ : t->position();
        const Quaternion rot = rb.hasMoveRotation_ ? rb.moveRotation_ : t->rotation();
        btTransform pose = PartPose(n.primary, n, pos, rot);
        n.placed = false;
        b.setWorldTransform(pose);
        if (!n.kinematic)
            b.setInterpolationWorldTransform(pose);  // dynamic bodies jump there
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        n.moved = true;
    }
    if (n.kinematic) {
        // Bullet recomputes the box and kinematic velocity of every active object each
        // step: a kinematic body code left alone sleeps until code moves it again.
        const bool moving = n.placedNow || n.moved;
        // A placement by a query already gave Bullet the box of this pose.
        const bool boxStale = n.moved || (n.placedNow && !n.boxPlaced);
        n.placedNow = false;
        n.boxPlaced = false;
        if (OnlyTriggers(n)) {
            // Its velocity pushes nothing and its trigger pairs are tested whether it is
            // awake or not: it sleeps throughout, and a move updates its box here.
            if (boxStale)
                world.updateSingleAabb(&b);
            if (b.getActivationState() != ISLAND_SLEEPING)
                b.forceActivationState(ISLAND_SLEEPING);
            return;
        }
        if (moving != (b.getActivationState() == DISABLE_DEACTIVATION))
            b.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        return;
    }
    if (rb.mass != n.mass)
        UpdateMass(n);
    if (rb.drag != n.drag || rb.angularDrag != n.angularDrag) {
        // Bullet scales velocity by (1 - d)^dt each step: this d gives exp(-drag * t).
        const float lin = 1.0f - engine::dmath::exp(-std::max(rb.drag, 0.0f));
        const float ang = 1.0f - engine::dmath::exp(-std::max(rb.angularDrag, 0.0f));
        b.setDamping(lin, ang);
        n.drag = rb.drag;
        n.angularDrag = rb.angularDrag;
    }
    const auto c = rb.constraints;
    n.constraints = c;
    using RC = RigidbodyConstraints;
    const btVector3 lin(HasAny(c, RC::FreezePositionX) ? 0.0f : 1.0f,
                        HasAny(c, RC::FreezePositionY) ? 0.0f : 1.0f,
                        HasAny(c, RC::FreezePositionZ) ? 0.0f : 1.0f);
    const btVector3 ang(HasAny(c, RC::FreezeRotationX) ? 0.0f : 1.0f,
                        HasAny(c, RC::FreezeRotationY) ? 0.0f : 1.0f,
                        HasAny(c, RC::FreezeRotationZ) ? 0.0f : 1.0f);
    b.setLinearFactor(lin);
    b.setAngularFactor(ang);
    // With every rotation frozen the spin stays zero and the gyroscopic term with it:
    // Bullet would still work it out for the body each step.
    const int gyro = ang.isZero() ? 0 : BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    b.setFlags((b.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) | gyro);
    b.setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    rb.velocity += rb.pendingForce_ * dt;
    rb.angularVelocity += rb.pendingSpin_ * dt;
    rb.pendingForce_ = rb.pendingSpin_ = Vector3(0.0f);
    b.setLinearVelocity(ToBt(rb.velocity) * lin);
    b.setAngularVelocity(ToBt(rb.angularVelocity) * ang);
    const Vector3 torque = rb.pendingTorqueImpulse_ + rb.pendingTorque_ * dt;
    // Through the inertia, which only Bullet knows; the step's pull shows the result.
    b.applyTorqueImpulse(ToBt(torque));
    rb.pendingTorqueImpulse_ = rb.pendingTorque_ = Vector3(0.0f);
    // A weightless body at rest where code put it (pickups on a path) would only be
    // integrated in place: it sleeps until something sets it moving. A contact with a
    // moving body wakes it the way Bullet wakes any sleeping island.
    const bool still = rb.velocity == Vector3(0.0f) && rb.angularVelocity == Vector3(0.0f) &&
                       torque == Vector3(0.0f);
    // A body frozen on every axis is a wall to whatever meets it, moving or not: where it
    // stands, Bullet would integrate and solve it each step to no effect. Code placing it
    // (a character turning on the spot) changes nothing of that: each placement is a
    // teleport, with no velocity for Bullet to give it.
    const bool frozen = Frozen(c) && !n.moved && still;
    const bool resting = frozen || (n.placed && !n.placedNow && !rb.useGravity && still);
    n.placedNow = false;
    if (resting) {
        if (b.getActivationState() == DISABLE_DEACTIVATION) {
            b.forceActivationState(ISLAND_SLEEPING);
            if (frozen || OnlyTriggers(n)) {
                b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                n.parked = true;
            }
        }
    } else if (b.getActivationState() != DISABLE_DEACTIVATION) {
        Unpark(n);
        b.forceActivationState(DISABLE_DEACTIVATION);
    }
}

bool PhysicsWorldImpl::OnlyTriggers(const PhysicsNode& n) {
    if (n.parts.empty())
        return false;
    for (const auto& p : n.parts)
        if (!p->trigger)
            return false;
    return true;
}

void PhysicsWorldImpl::Unpark(PhysicsNode& n) {
    if (!n.parked)
        return;
    n.parked = false;
    n.body->setCollisionFlags(n.body->getCollisionFlags() &
                              ~btCollisionObject::CF_KINEMATIC_OBJECT);
}

// --- the step: sync, read-back, trigger contacts -------------------------------------------------

void PhysicsWorldImpl::Prefetch(std::size_t i) const {
    if (i + 8 < visit.size())
        __builtin_prefetch(visit[i + 8]);
    if (i + 4 < visit.size()) {
        const PhysicsNode* ahead = visit[i + 4];
        if (!ahead->parts.empty())
            __builtin_prefetch(ahead->parts.front()->collider);
        __builtin_prefetch(ahead->go->transform());
        if (ahead->rb)
            __builtin_prefetch(ahead->rb);
    }
}

void PhysicsWorldImpl::Sync(float dt) {
    visit.clear();
    TakeMoved();
    for (PhysicsNode* n : dirtyNodes) {
        n->listed = false;
        Visit(*n);
    }
    dirtyNodes.clear();
    for (PhysicsNode* n : watched)
        Visit(*n);
    watched.clear();
    for (std::size_t w = 0; w < visitBits.size(); ++w) {
        for (std::uint64_t bits = visitBits[w]; bits != 0; bits &= bits - 1)
            visit.push_back(live[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
        visitBits[w] = 0;
    }
    for (std::size_t i = 0; i < visit.size(); ++i) {
        Prefetch(i);
        PhysicsNode& n = *visit[i];
        bool reshaped = false;
        if (n.reshape && !n.dirty)
            for (auto& p : n.parts) {
                const ShapeDesc d = p->collider->shape();
                if (d != p->desc) {
                    BuildShape(*p, d, n.scale);
                    reshaped = true;
                }
            }
        n.reshape = false;
        if (n.dirty) {
            Build(n);
        } else {
            if (reshaped && n.rb && n.body)
                UpdateMass(n);
            if (reshaped || n.poseStale)
                Place(n, true, dt <= 0.0f);
        }
        // A query needs poses and shapes only; the step's sync gives a body the rest.
        if (n.rb && dt > 0.0f)
            SyncBody(n, dt);
        if (Watched(n))
            watched.push_back(&n);
    }
    // The step's pull reads the list; after a sync for a query nothing does.
    if (dt <= 0.0f)
        visit.clear();
}

void PhysicsWorldImpl::Pull() {
    bool pulled = false;
    // Every body the step can have moved was visited by its sync.
    for (PhysicsNode* node : visit) {
        PhysicsNode& n = *node;
        if (!n.rb || !n.body || (n.kinematic && !n.moved) || n.parked)
            continue;
        n.moved = false;
        btRigidBody& b = *n.body;
        if (!n.kinematic && n.placed && b.getLinearVelocity().isZero() &&
            b.getAngularVelocity().isZero()) {
            // At rest where code put it: the step moved it only by rounding (Bullet's
            // matrix and quaternion round trip). Writing that back would dirty the object
            // and whatever follows its pose every step, so the placed pose stays.
            b.setWorldTransform(n.placedPose);
            b.setInterpolationWorldTransform(n.placedPose);
            n.rb->velocity = Vector3(0.0f);
            n.rb->angularVelocity = Vector3(0.0f);
            continue;
        }
        n.placed = false;  // the step moves it: its pose is Bullet's from now on
        const btTransform& tr = b.getWorldTransform();
        const Quaternion rot = FromBt(tr.getRotation());
        Vector3 pos = FromBt(tr.getOrigin());
        if (n.primary)
            pos -= Offset(*n.primary, n.scale, rot);
        Transform* t = n.go->transform();
        if (t->position() != pos || t->rotation() != rot) {
            t->SetPositionAndRotation(pos, rot);
            // The body's own write-back is no move by code; what hangs below it is.
            t->TakeMoved();
            pulled = true;
            Place(n, false);  // riders follow the body
        }
        if (!n.kinematic) {
            n.rb->velocity = FromBt(b.getLinearVelocity());
            n.rb->angularVelocity = FromBt(b.getAngularVelocity());
        }
    }
    visit.clear();
    if (pulled)
        std::erase_if(movedTransforms, [](const Transform* t) { return !t->onMoveList(); });
}

void PhysicsWorldImpl::CollectContacts() {
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    std::size_t j = 0;
    for (const PairKey& k : touching) {
        while (j < previous.size() && previous[j] < k)
            ++j;
        if (j == previous.size() || previous[j] != k)
            pendingEnter.push_back(k);
    }
    previous.swap(touching);
}

Collider* PhysicsWorldImpl::Live(std::uint64_t key) {
    auto* c = static_cast<Collider*>(Object::Resolve(Unpack(key)));
    return c && c->inWorld() ? c : nullptr;
}

void PhysicsWorldImpl::Notify(std::uint64_t self, std::uint64_t other) {
    for (std::size_t i = 0;; ++i) {
        Collider* me = Live(self);
        Collider* them = Live(other);
        if (!me || !them)
            return;
        const auto& comps = me->gameObject()->components();
        if (i >= comps.size())
            return;
        Component* c = comps[i].get();
        if (c->created())
            c->OnTriggerEnter(them);
    }
}

void PhysicsWorldImpl::Dispatch() {
    // Only a step adds pairs; a pair whose collider left the world meanwhile is skipped.
    for (std::size_t i = 0; i < pendingEnter.size(); ++i) {
        const PairKey k = pendingEnter[i];
        Notify(k.a, k.b);
        Notify(k.b, k.a);
    }
    pendingEnter.clear();
}

// --- queries -------------------------------------------------------------------------------------

int PhysicsWorldImpl::Overlap(const Vector3& center, float radius, std::span<Collider*> out,
                              std::uint32_t mask) {
    if (out.empty())
        return 0;
    SyncChanged();
    querySphere.setUnscaledRadius(std::max(radius, kMinDimension));
    queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(&queryObject, out, mask);
    world.contactTest(&queryObject, cb);
    return static_cast<int>(cb.count);
}

}  // namespace detail

// --- PhysicsWorld, the public face ---------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<detail::PhysicsWorldImpl>(*this)) {
    engine_.AddSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(this);
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(detail::ToBt(g));
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                                std::uint32_t layerMask) {
    return impl_->Overlap(center, radius, results, layerMask);
}

void PhysicsWorld::Reserve(std::size_t objects, std::size_t colliders) {
    impl_->Reserve(objects, colliders);
}

void PhysicsWorld::SyncTransforms() {
    impl_->Sync(0.0f);
}

std::size_t PhysicsWorld::ObjectCount() const {
    return static_cast<std::size_t>(impl_->world.getNumCollisionObjects()) - impl_->retired.size();
}

std::size_t PhysicsWorld::AwakeBodyCount() const {
    std::size_t n = 0;
    for (const detail::PhysicsNode* node : impl_->live)
        if (node->rb && node->body && !node->kinematic && !node->parked &&
            node->body->getBroadphaseHandle() && node->body->isActive())
            ++n;
    return n;
}

std::uint32_t PhysicsWorld::BroadphaseLayers(const Collider& c) const {
    const detail::PhysicsPart* p = c.part_;
    if (c.world_ != this || !p || !p->object || !p->object->getBroadphaseHandle())
        return 0;
    return static_cast<std::uint32_t>(p->object->getBroadphaseHandle()->m_collisionFilterMask);
}

bool PhysicsWorld::Paired(const Collider& a, const Collider& b) const {
    const detail::PhysicsPart* pa = a.part_;
    const detail::PhysicsPart* pb = b.part_;
    if (a.world_ != this || b.world_ != this || !pa || !pb || !pa->object || !pb->object)
        return false;
    btBroadphaseProxy* x = pa->object->getBroadphaseHandle();
    btBroadphaseProxy* y = pb->object->getBroadphaseHandle();
    return x && y && impl_->world.getPairCache()->findPair(x, y) != nullptr;
}

void PhysicsWorld::PhysicsStep(float dt) {
    impl_->Sync(dt);
    ++detail::gNarrowStep;
    impl_->touching.clear();
    detail::gTouching = &impl_->touching;
    detail::gTouched = &impl_->previous;
    impl_->world.stepSimulation(dt, 0, dt);
    detail::gTouching = nullptr;
    detail::gTouched = nullptr;
    impl_->Pull();
    impl_->CollectContacts();
}

void PhysicsWorld::DispatchTriggers() {
    impl_->Dispatch();
}

void PhysicsWorld::OnObjectChanged(GameObject* go) {
    if (detail::PhysicsNode* n = impl_->ExistingNode(go))
        impl_->MarkDirty(*n);
}

void PhysicsWorld::OnComponentDestroyed(Component* c) {
    const TypeInfo& t = c->GetType();
    if (t.IsA(Collider::StaticType()))
        Remove(static_cast<Collider*>(c));
    else if (t.IsA(Rigidbody::StaticType()))
        Remove(static_cast<Rigidbody*>(c));
}

Vector3 PhysicsWorld::CenterOfMass(const Rigidbody& rb) const {
    const detail::PhysicsNode* n = impl_->NodeOf(rb);
    Transform* t = rb.transform();
    if (!n || n->parts.empty())
        return t->position();
    // The first collider is the body's shape, or becomes it at the next rebuild.
    const Vector3 center = n->parts.front()->collider->center();
    return t->position() + t->rotation() * (center * t->lossyScale());
}

void PhysicsWorld::Add(Collider* c) {
    impl_->AddPart(c);
}
void PhysicsWorld::Remove(Collider* c) {
    impl_->RemovePart(c);
}
void PhysicsWorld::Add(Rigidbody* rb) {
    impl_->AddBody(rb);
}
void PhysicsWorld::Remove(Rigidbody* rb) {
    impl_->RemoveBody(rb);
}
void PhysicsWorld::Changed(Collider* c, bool rebuild) {
    impl_->Changed(c, rebuild);
}
void PhysicsWorld::Changed(Rigidbody* rb, bool rebuild) {
    impl_->Changed(rb, rebuild);
}

}  // namespace engine
