/*
 * Owns the scene tree and drives the frame: it brings objects to life, calls their components in a
 * fixed phase order and tears them down. Objects enter through AddToScene or AddRoots, which
 * register singletons, mark the subtree active and then run OnCreate and OnEnable; OnStart waits
 * for the start phase of Step. Callbacks may change the scene while it is being walked, so loops
 * go by index, queues hold ids that are resolved at their turn, and list entries are blanked first
 * and compacted later. Destroy only queues, and the freeing happens at the end of Step or in
 * ClearScene.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"
#include "paintline_paths.h"

namespace engine {
namespace {
// The engine constructed last. Each engine remembers the one before it and puts it back on
// destruction, but only if it is still the current one itself.
Engine* gCurrent = nullptr;

// Calls fn on the parent before its children. The size is read again on each pass because fn may
// run callbacks that add children, which would invalidate an iterator.
void ForEachInTree(GameObject* go, auto&& fn) {
    fn(go);
    for (std::size_t i = 0; i < go->children().size(); ++i)
        ForEachInTree(go->children()[i].get(), fn);
}
}  // namespace

// Needs a live engine, as the pointer is dereferenced unchecked; code that can run without one
// asks CurrentOrNull.
Engine& Engine::Current() {
    return *gCurrent;
}
Engine* Engine::CurrentOrNull() {
    return gCurrent;
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      screenWidth_(config_.screenWidth),
      screenHeight_(config_.screenHeight),
      previous_(gCurrent) {
    gCurrent = this;
    contentDir_ =
        config_.contentDir.empty() ? std::string(PAINTLINE_CONTENT_DIR) : config_.contentDir;
    std::string error;
    const std::string layersPath = contentDir_ + "/layers.json";
    // A layers file that fails to load only logs a warning, and construction goes on.
    if (!layers_.LoadFile(layersPath, error))
        Log::Warning(error);
    update_.Reserve(4096);
    fixed_.Reserve(1024);
    late_.Reserve(1024);
    // What a level lays out ahead for mid-level entry reserves more (ReserveComponents).
    startQueue_.reserve(1024);
    startBatch_.reserve(1024);
    destroyQueue_.reserve(1024);
    invokes_.reserve(1024);
    dueScratch_.reserve(1024);
    systems_.reserve(8);
}

Engine::~Engine() {
    // The scene goes first, so that OnDisable and OnDestroy callbacks still find the extensions
    // alive.
    ClearScene();
    // Newest first: a later extension may use an earlier one while it goes.
    while (!extensions_.empty()) {
        // Taken out of the list before it is destroyed, so its destructor sees a list that no
        // longer contains it.
        std::unique_ptr<EngineExtension> last = std::move(extensions_.back().object);
        extensions_.pop_back();
        last.reset();
    }
    if (gCurrent == this)
        gCurrent = previous_;
}

// --- scene ---------------------------------------------------------------------------------

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
    return AddToScene(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject* Engine::AddToScene(std::unique_ptr<GameObject> go, Transform* parent) {
    if (!go)
        return nullptr;
    if (parent)
        return parent->gameObject()->AddChild(std::move(go));
    GameObject* raw = go.get();
    // The root is in the list before Parented runs its callbacks, so they already see it as part
    // of the scene. Ownership stays with roots_; the caller gets a plain pointer.
    roots_.push_back(std::move(go));
    Parented(raw);
    return raw;
}

// Works in three passes: own the roots, enter them, activate them. An OnCreate in the first root
// can thus find a singleton that sits in the last one. The pointers are kept apart in `added`
// because callbacks may add further roots to roots_.
void Engine::AddRoots(std::vector<std::unique_ptr<GameObject>> roots) {
    std::vector<GameObject*> added;
    added.reserve(roots.size());
    for (auto& r : roots) {
        added.push_back(r.get());
        roots_.push_back(std::move(r));
    }
    for (GameObject* g : added)
        EnterScene(g);
    // Checked again for each root, since the callbacks of an earlier one may have activated it or
    // asked for its destruction.
    for (GameObject* g : added)
        if (g->activeSelf() && !g->activeInHierarchy() && !g->destroyRequested())
            Activate(g);
}

// Brings an object's state in line with its place in the tree. It enters the scene only the first
// time, so a later move does not repeat OnAttach; moving an active object under an inactive parent
// deactivates it.
void Engine::Parented(GameObject* go) {
    if (!go->engine_)
        EnterScene(go);
    GameObject* p = go->parent();
    bool shouldBeActive = go->activeSelf() && (p ? p->activeInHierarchy() : true);
    if (shouldBeActive && !go->activeInHierarchy())
        Activate(go);
    else if (!shouldBeActive && go->activeInHierarchy())
        Deactivate(go);
}

void Engine::EnterScene(GameObject* root) {
    ForEachInTree(root, [this](GameObject* g) {
        g->engine_ = this;
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            TypeInfo& t = const_cast<TypeInfo&>(c->GetType());
            // The first instance keeps the slot for as long as its id resolves; a second one does
            // not replace it. This comes before OnAttach, so Instance() already works there.
            if (t.isSingleton && !Object::Resolve(t.singleton))
                t.singleton = c->id();
            c->OnAttach();
        }
    });
}

void Engine::OnObjectChanged(GameObject* go) {
    NoteStructureChanged();
    for (std::size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->OnObjectChanged(go);
}

// The path for a component added to an object already in the scene: the steps of EnterScene and
// RunActivation for this one component.
void Engine::OnComponentAttached(Component* c) {
    TypeInfo& t = const_cast<TypeInfo&>(c->GetType());
    if (t.isSingleton && !Object::Resolve(t.singleton))
        t.singleton = c->id();
    c->OnAttach();
    GameObject* go = c->gameObject();
    OnObjectChanged(go);
    if (go->activeInHierarchy()) {
        Create(c);
        // OnCreate may have disabled the component, deactivated the object or already led to
        // OnEnable, so the whole condition is tested after it.
        if (c->enabled_ && go->activeInHierarchy() && !c->enabledCalled_ && !c->destroyed_) {
            c->enabledCalled_ = true;
            QueueStart(c);
            c->OnEnable();
        }
    }
}

void Engine::Create(Component* c) {
    if (c->created_)
        return;
    // Set before OnCreate, so that a nested activation or enable coming out of that callback does
    // not create the component twice.
    c->created_ = true;
    c->createOrder_ = createOrder_++;
    ++componentCount_;
    const TypeInfo& t = c->GetType();
    auto list = [c](Listed& l, int& slot) {
        slot = static_cast<int>(l.items.size());
        l.items.push_back(c);
        l.live.push_back(1);
    };
    // Only types that override a frame callback take a slot in its list; the others cost nothing
    // per frame.
    if (t.hasUpdate)
        list(update_, c->slotUpdate_);
    if (t.hasFixedUpdate)
        list(fixed_, c->slotFixed_);
    if (t.hasLateUpdate)
        list(late_, c->slotLate_);
    QueueStart(c);
    c->OnCreate();
}

void Engine::ReserveComponents(std::size_t more) {
    update_.Reserve(update_.items.size() + more);
    fixed_.Reserve(fixed_.items.size() + more);
    late_.Reserve(late_.items.size() + more);
    // Activation can queue a component twice, in Create and again before OnEnable, so 100 more
    // components need room for 200 entries. Both vectors get the same room because RunStarts swaps
    // them.
    const std::size_t starts = std::max(startQueue_.size(), startBatch_.size()) + 2 * more;
    startQueue_.reserve(starts);
    startBatch_.reserve(starts);
}

// Duplicates are allowed here, and RunStarts drops them by creation order. The entry holds an id,
// so it may outlive its component.
void Engine::QueueStart(Component* c) {
    if (c->created_ && !c->started_)
        startQueue_.push_back({c->createOrder_, c->id()});
}

// Sets the `live` flags that RunList clears when it meets an inactive component. Without this on
// each activation or enable, a component once skipped would not be called again. The flag is only
// a hint: RunList still checks the real state.
void Engine::Rehint(Component* c) {
    if (c->slotUpdate_ >= 0)
        update_.live[static_cast<std::size_t>(c->slotUpdate_)] = 1;
    if (c->slotFixed_ >= 0)
        fixed_.live[static_cast<std::size_t>(c->slotFixed_)] = 1;
    if (c->slotLate_ >= 0)
        late_.live[static_cast<std::size_t>(c->slotLate_)] = 1;
}

// The whole subtree is active before the first callback, so OnCreate can find its children.
void Engine::Activate(GameObject* go) {
    MarkActive(go);
    RunActivation(go);
}

void Engine::MarkActive(GameObject* go) {
    go->activeInHierarchy_ = true;
    if (go->activityWatched_)
        ++activityVersion_;
    // Whatever the callbacks about to run do, these may now be active and enabled.
    for (const auto& c : go->components_) {
        Rehint(c.get());
        // Matters for a component created earlier but deactivated before its OnStart: RunStarts
        // has dropped its entry, so it must be queued anew.
        QueueStart(c.get());
    }
    for (const auto& ch : go->children_)
        if (ch->activeSelf_ && !ch->activeInHierarchy_ && !ch->destroyRequested_)
            MarkActive(ch.get());
}

// Visits an object's own components before its children. On a later activation Create returns at
// once, so OnCreate runs once while OnEnable runs each time.
void Engine::RunActivation(GameObject* go) {
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        if (!go->activeInHierarchy_)
            return;  // a callback deactivated it again
        Component* c = go->components_[i].get();
        if (c->destroyed_)
            continue;
        Create(c);
        if (c->enabled_ && go->activeInHierarchy_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            QueueStart(c);
            c->OnEnable();
        }
    }
    for (std::size_t i = 0; i < go->children_.size(); ++i) {
        if (!go->activeInHierarchy_)
            return;
        GameObject* ch = go->children_[i].get();
        if (ch->activeInHierarchy_ && !ch->destroyRequested_)
            RunActivation(ch);
    }
}

void Engine::Deactivate(GameObject* go) {
    // Cleared before the callbacks, so each OnDisable sees its object as inactive already.
    go->activeInHierarchy_ = false;
    if (go->activityWatched_)
        ++activityVersion_;
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        // Routines stop for disabled components too. Pending invokes are left alone, since they
        // survive deactivation.
        routines_.StopAll(c);
    }
    for (std::size_t i = 0; i < go->children_.size(); ++i) {
        GameObject* ch = go->children_[i].get();
        if (ch->activeInHierarchy_)
            Deactivate(ch);
    }
}

void Engine::OnActiveChanged(GameObject* go, bool nowActive) {
    if (nowActive)
        Activate(go);
    else
        Deactivate(go);
}

void Engine::OnComponentEnabledChanged(Component* c, bool enabled) {
    GameObject* go = c->gameObject();
    if (go->activityWatched_)
        ++activityVersion_;
    if (!go->activeInHierarchy() || c->destroyed_)
        return;
    if (enabled) {
        // Usually created by now. The exception is a callback that enables a later component of an
        // object still being activated: it is created here, ahead of its turn, and RunActivation
        // then finds nothing left to do for it.
        Create(c);
        Rehint(c);
        if (!c->enabledCalled_) {
            c->enabledCalled_ = true;
            QueueStart(c);
            c->OnEnable();
        }
    } else if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

// Copies a subtree outside the scene in two passes. The first builds the objects and maps each
// source id to its copy; the second redirects the references collected meanwhile. A reference to
// something inside the source tree then points at the copied counterpart, and one to something
// outside keeps its target.
std::unique_ptr<GameObject> Engine::Clone(const GameObject& source) {
    std::unordered_map<std::uint64_t, Object*> map;
    // Packs an id into one number, index in the upper half: index 3 with gen 2 gives 0x300000002.
    auto key = [](ObjectId id) { return (std::uint64_t(id.index) << 32) | id.gen; };
    detail::CloneFixups fixups;
    detail::CloneFixups* saved = detail::CloneFixups::current;

    auto cloneTree = [&](auto& self, const GameObject& src) -> std::unique_ptr<GameObject> {
        auto dst = std::make_unique<GameObject>(src.name());
        dst->tag_ = src.tag_;
        dst->layer_ = src.layer_;
        dst->activeSelf_ = src.activeSelf_;
        dst->transform_.localPosition_ = src.transform_.localPosition_;
        dst->transform_.localRotation_ = src.transform_.localRotation_;
        dst->transform_.localScale_ = src.transform_.localScale_;
        map[key(src.id())] = dst.get();
        map[key(src.transform_.id())] = &dst->transform_;
        for (const auto& c : src.components_) {
            if (c->destroyed_)
                continue;
            // Set only around the copy constructor, so that just the references copied there are
            // collected; the previous value returns at once, which keeps an enclosing clone
            // working.
            detail::CloneFixups::current = &fixups;
            Component* copy = c->GetType().clone ? c->GetType().clone(*c) : nullptr;
            detail::CloneFixups::current = saved;
            // Null for a type that is abstract or has no copy constructor. The clone goes on
            // without that component.
            if (!copy) {
                Log::Error("cannot copy component " + c->GetType().name + " of " + src.name());
                continue;
            }
            copy->owner_ = dst.get();
            dst->components_.emplace_back(copy);
            map[key(c->id())] = copy;
        }
        for (const auto& ch : src.children_)
            dst->AddChild(self(self, *ch));
        return dst;
    };
    std::unique_ptr<GameObject> result = cloneTree(cloneTree, source);
    for (ObjectId* ref : fixups.refs) {
        auto it = map.find(key(*ref));
        if (it != map.end())
            *ref = it->second->id();
    }
    return result;
}

GameObject* Engine::Instantiate(const GameObject& source, Transform* parent) {
    return AddToScene(Clone(source), parent);
}

GameObject* Engine::Instantiate(const GameObject& source, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
    std::unique_ptr<GameObject> copy = Clone(source);
    GameObject* raw = copy.get();
    if (parent) {
        // Place it in world space before its lifecycle runs.
        raw->transform_.parent_ = parent;
        raw->transform_.SetPosition(position);
        raw->transform_.SetRotation(rotation);
        // The link was only lent to the two setters, so that they could convert from world space.
        // AddToScene makes the real one through AddChild.
        raw->transform_.parent_ = nullptr;
    } else {
        raw->transform_.localPosition_ = position;
        raw->transform_.localRotation_ = rotation;
    }
    return AddToScene(std::move(copy), parent);
}

void Engine::Destroy(GameObject* go) {
    if (!go || go->destroyRequested_)
        return;
    // Guards against queuing the object twice. The object stays in the scene and usable until
    // RunDestructions.
    go->destroyRequested_ = true;
    destroyQueue_.push_back(go->id());
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyed_)
        return;
    // Has no such guard, so a component can be queued twice; the second entry no longer resolves
    // once the first has freed it.
    destroyQueue_.push_back(c->id());
}

// Blanks the entries instead of erasing them, because RunList may be walking the list and an erase
// would shift what follows. CompactLists closes the gaps.
void Engine::Unlist(Component* c) {
    if (c->slotUpdate_ >= 0)
        update_.items[static_cast<std::size_t>(c->slotUpdate_)] = nullptr;
    if (c->slotFixed_ >= 0)
        fixed_.items[static_cast<std::size_t>(c->slotFixed_)] = nullptr;
    if (c->slotLate_ >= 0)
        late_.items[static_cast<std::size_t>(c->slotLate_)] = nullptr;
    c->slotUpdate_ = c->slotFixed_ = c->slotLate_ = -1;
    listsDirty_ = true;
    NoteStructureChanged();
    if (c->created_)
        --componentCount_;
    for (std::size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->OnComponentDestroyed(c);
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->destroyed_)
        return;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    // OnDestroy pairs with OnCreate: a component whose object was never active gets neither.
    if (c->created_)
        c->OnDestroy();
    c->destroyed_ = true;
    routines_.StopAll(c);
    Unlist(c);
    TypeInfo& t = const_cast<TypeInfo&>(c->GetType());
    if (t.singleton == c->id())
        t.singleton = {};
}

void Engine::DestroyNow(GameObject* go) {
    // Deactivating first means that active components across the subtree get OnDisable before any
    // of them gets OnDestroy.
    if (go->activeInHierarchy_)
        Deactivate(go);
    // The whole subtree is torn down before memory is freed, so an OnDestroy can still reach its
    // parent, siblings and children.
    ForEachInTree(go, [this](GameObject* g) {
        for (std::size_t i = 0; i < g->components_.size(); ++i)
            DestroyComponentNow(g->components_[i].get());
    });
    // Unlink and free.
    if (GameObject* p = go->parent()) {
        p->DetachChild(go);  // the returned owner frees it
    } else {
        for (auto it = roots_.begin(); it != roots_.end(); ++it)
            if (it->get() == go) {
                roots_.erase(it);  // frees it
                break;
            }
    }
}

void Engine::RunDestructions() {
    // The size is read on each pass, so destructions queued by an OnDestroy are handled in the
    // same run. Ids are resolved one by one because an earlier entry may have freed a later one,
    // as when a parent and its child are both queued.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* o = Object::Resolve(destroyQueue_[i]);
        if (!o)
            continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            DestroyNow(go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            DestroyComponentNow(c);
            GameObject* owner = c->gameObject();
            auto& list = owner->components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    list.erase(it);
                    break;
                }
        }
    }
    destroyQueue_.clear();
}

void Engine::ClearScene() {
    // Later roots may be created by callbacks; keep going until the scene is empty.
    while (!roots_.empty()) {
        GameObject* go = roots_.back().get();
        DestroyNow(go);
    }
    RunDestructions();
    CompactLists();
    startQueue_.clear();
    invokes_.clear();
}

namespace {

// The first active object, depth first in scene order, that `match` accepts; inactive subtrees
// are skipped whole.
GameObject* FindActive(GameObject* g, const auto& match) {
    if (!g->activeInHierarchy())
        return nullptr;
    if (match(*g))
        return g;
    for (const auto& c : g->children())
        if (GameObject* found = FindActive(c.get(), match))
            return found;
    return nullptr;
}

GameObject* FindActiveIn(const auto& roots, const auto& match) {
    for (const auto& r : roots)
        if (GameObject* found = FindActive(r.get(), match))
            return found;
    return nullptr;
}

}  // namespace

GameObject* Engine::Find(std::string_view name) const {
    return FindActiveIn(roots_, [name](const GameObject& g) { return g.name() == name; });
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    return FindActiveIn(roots_, [tag](const GameObject& g) { return g.tag() == tag; });
}

// --- invokes --------------------------------------------------------------------------------

void Engine::ScheduleInvoke(Component* c, int operation, float delay) {
    // A negative delay counts as zero. The frame number is kept so that an invoke never runs in
    // the frame that scheduled it: one made in frame 7 with no delay runs in frame 8 at the
    // earliest.
    invokes_.push_back({c->id(), operation, time_.time + static_cast<double>(std::max(delay, 0.0f)),
                        time_.frameCount, invokeOrder_++});
}

// A negative operation cancels all of the component's invokes. Entries are blanked, not erased,
// because RunInvokes may be holding indices into this vector.
void Engine::CancelInvokes(const Component* c, int operation) {
    for (auto& inv : invokes_)
        if (inv.target == c->id() && (operation < 0 || inv.operation == operation))
            inv.target = {};
}

bool Engine::HasInvoke(const Component* c, int operation) const {
    for (const auto& inv : invokes_)
        if (inv.target == c->id() && inv.operation == operation)
            return true;
    return false;
}

void Engine::RunInvokes() {
    if (invokes_.empty())
        return;
    dueScratch_.clear();
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        const PendingInvoke& inv = invokes_[i];
        // The small margin absorbs rounding in the summed clock: an invoke due at 1.5 still runs
        // when the time reads 1.4999995.
        if (inv.target.valid() && inv.frame < time_.frameCount && inv.due <= time_.time + 1e-6)
            dueScratch_.push_back(i);
    }
    // By due time, ties in scheduling order: the order a stable sort gives, without the
    // temporary buffer std::stable_sort takes from the heap.
    std::sort(dueScratch_.begin(), dueScratch_.end(), [this](std::size_t a, std::size_t b) {
        const double da = invokes_[a].due;
        const double db = invokes_[b].due;
        // The index stands for scheduling order, since entries are appended and the erase below
        // keeps their order.
        return da < db || (da == db && a < b);
    });
    for (std::size_t k = 0; k < dueScratch_.size(); ++k) {
        // Copied, because the operation may schedule another invoke and so reallocate the vector.
        PendingInvoke inv = invokes_[dueScratch_[k]];
        // Blanked before the call, so the operation can schedule itself again and HasInvoke no
        // longer counts this entry.
        invokes_[dueScratch_[k]].target = {};
        // An operation run earlier in this pass may have cancelled this one.
        if (!inv.target.valid())
            continue;
        auto* c = static_cast<Component*>(Object::Resolve(inv.target));
        if (c && !c->destroyed_)
            c->RunOperation(inv.operation);
    }
    std::erase_if(invokes_, [](const PendingInvoke& inv) {
        return !inv.target.valid() || Object::Resolve(inv.target) == nullptr;
    });
}

// --- frame ---------------------------------------------------------------------------------

void Engine::AddSystem(EngineSystem* s) {
    // A system is listed once. The order of adding is the order of the calls in each phase.
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end())
        systems_.push_back(s);
}

void Engine::RemoveSystem(EngineSystem* s) {
    std::erase(systems_, s);
}

void Engine::RunStarts() {
    // A component can only become startable by its creation, an activation or an enable, which
    // queue it; one that is not active and enabled at its turn waits for the next of those.
    // Components start in creation order, those created during the phase at the next one.
    if (startQueue_.empty())
        return;
    // Components created from here on get this order or a higher one, which is how they are told
    // apart below.
    const std::uint64_t phaseEnd = createOrder_;
    auto byOrder = [](const StartEntry& a, const StartEntry& b) { return a.order < b.order; };
    auto sameOrder = [](const StartEntry& a, const StartEntry& b) { return a.order == b.order; };
    startBatch_.swap(startQueue_);
    startQueue_.clear();
    std::sort(startBatch_.begin(), startBatch_.end(), byOrder);
    // Creation order is unique to a component, so equal neighbours are the same one queued twice.
    startBatch_.erase(std::unique(startBatch_.begin(), startBatch_.end(), sameOrder),
                      startBatch_.end());
    std::size_t seen = 0;  // queued during this phase and looked at
    for (std::size_t i = 0; i < startBatch_.size(); ++i) {
        const StartEntry e = startBatch_[i];
        auto* c = static_cast<Component*>(Object::Resolve(e.id));
        if (!c || c->destroyed_ || c->started_ || !c->isActiveAndEnabled())
            continue;
        c->started_ = true;
        c->OnStart();
        // Queued by that OnStart, created before the phase and further down the order: they
        // start in this phase, in their place (and are skipped at the next one).
        bool moved = false;
        for (; seen < startQueue_.size(); ++seen) {
            const StartEntry q = startQueue_[seen];
            // Say the batch is 2, 5, 9 and phaseEnd is 12. If the OnStart of 2 enables 7, it
            // starts between 5 and 9. If the OnStart of 5 enables 3, its place has passed and it
            // waits for the next phase, as does a new component with order 12.
            if (q.order > e.order && q.order < phaseEnd) {
                startBatch_.push_back(q);
                moved = true;
            }
        }
        if (moved) {
            // Taken after the push_backs, which may reallocate. Only the part not yet reached is
            // sorted, so finished entries stay behind i.
            const auto rest = startBatch_.begin() + static_cast<std::ptrdiff_t>(i + 1);
            std::sort(rest, startBatch_.end(), byOrder);
            startBatch_.erase(std::unique(rest, startBatch_.end(), sameOrder), startBatch_.end());
        }
    }
    startBatch_.clear();
}

void Engine::CompactLists() {
    if (!listsDirty_)
        return;
    auto compact = [](Listed& list, int Component::*slot) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.items.size(); ++r) {
            if (!list.items[r])
                continue;
            list.items[w] = list.items[r];
            list.live[w] = list.live[r];
            // Unlist and Rehint index by slot, so it must follow the move: in [A, null, C], C goes
            // from slot 2 to 1.
            list.items[w]->*slot = static_cast<int>(w);
            ++w;
        }
        list.items.resize(w);
        list.live.resize(w);
    };
    compact(update_, &Component::slotUpdate_);
    compact(fixed_, &Component::slotFixed_);
    compact(late_, &Component::slotLate_);
    listsDirty_ = false;
}

// Calls the started, active components in list order. One that is active but not yet started keeps
// its `live` flag and is simply passed over until RunStarts has reached it.
template <class Call>
void Engine::RunList(Listed& list, Call call) {
    // Entries added meanwhile wait for the next frame.
    for (std::size_t i = 0, n = list.items.size(); i < n; ++i) {
        if (!list.live[i])
            continue;
        Component* c = list.items[i];
        if (!c || !c->isActiveAndEnabled())
            list.live[i] = 0;
        else if (c->started_)
            call(c);
    }
}

void Engine::SetGamePaused(bool paused) {
    time_.gamePaused = paused;  // the frame under way finishes as it began
}

void Engine::Step() {
    Step(config_.fixedFrameTime);
}

void Engine::Step(double realDelta) {
    // 1 input and clocks
    time_.frameCount += 1;
    // The cap limits what game time and the fixed steps see of a long stall; unscaledTime still
    // advances by the full realDelta.
    float unscaled = static_cast<float>(std::min<double>(realDelta, time_.maximumDeltaTime));
    time_.unscaledDeltaTime = unscaled;
    time_.unscaledTime += realDelta;
    time_.deltaTime = unscaled * time_.effectiveScale();
    time_.time += static_cast<double>(time_.deltaTime);
    if (time_.effectiveScale() == 0.0f)
        time_.pausedTime += static_cast<double>(unscaled);
    routines_.SetClock(time_.time, time_.unscaledTime, time_.frameCount);
    routines_.SetGamePaused(time_.gamePaused);
    input_.Sample();

    // 2 starts
    RunStarts();

    // 3 fixed steps
    fixedAccumulator_ += static_cast<double>(time_.deltaTime);
    const double step = time_.fixedDeltaTime;
    // The remainder carries over: with a step of 0.02, a delta of 0.05 runs two steps and leaves
    // 0.01. The margin keeps a sum that rounding left just short of a step from delaying it by a
    // frame. At scale zero nothing is added.
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        RunList(fixed_, [](Component* c) { c->OnFixedUpdate(); });
        for (std::size_t si = 0; si < systems_.size(); ++si)
            systems_[si]->PhysicsStep(static_cast<float>(step));
        // A separate loop, so that trigger callbacks run only after each system has finished its
        // physics step.
        for (std::size_t si = 0; si < systems_.size(); ++si)
            systems_[si]->DispatchTriggers();
        time_.inFixedStep = false;
        routines_.ResumeFixed();
    }

    // 4 update
    RunList(update_, [](Component* c) { c->OnUpdate(); });

    // 5 routines and invokes
    routines_.ResumeFrame(time_.time, time_.unscaledTime, time_.frameCount);
    RunInvokes();

    // 6 tweens
    for (std::size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->TweenStep(time_.deltaTime, time_.unscaledDeltaTime);

    // 7 late update
    RunList(late_, [](Component* c) { c->OnLateUpdate(); });

    // 8 render
    for (std::size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->Render();

    // 9 destructions
    RunDestructions();
    // Done here because no list is being walked, so entries can move without a component being
    // skipped or called twice.
    CompactLists();
    for (std::size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->EndOfFrame();
}

}  // namespace engine
