#pragma once
// The scene's object pool. Copies of authored templates are made once, before the first frame,
// and kept deactivated; requests by layer name (and optionally tag) get a free copy, releases
// give it back. An entry is free exactly when its object is not active in the hierarchy; the pool
// keeps no other mark, so a caller must activate what it takes before asking for the same layer
// again.
//
// Pool order: copies are appended, a released object moves to the end, and the lookup scans from
// the front, so the earliest released free object is handed out first.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "pooling/pool_object.h"

namespace Corvane::Pooling {

class PoolingManager : public engine::Component, public engine::SceneSingleton<PoolingManager> {
    PL_COMPONENT(PoolingManager, engine::Component, "Corvane.Pooling.PoolingManager")
    PL_FIELDS(PoolingManager, PL_FIELD(listObjectsToPool))
public:
    // Authored definitions, in authored order.
    std::vector<PoolObject> listObjectsToPool;
    // Every object the pool made and still holds, taken or free, in pool order. Rebuilt before
    // the first frame; anything authored here is replaced.
    std::vector<engine::Ref<engine::GameObject>> listPooledObjects;

    // A free object on layer `strLayer` whose tag is `strTag` (empty: any tag), else a fresh copy
    // from the first expandable definition of that layer, else null. Returned deactivated and
    // left in place; the caller positions, parents and activates it.
    engine::GameObject* GetPooledObject(std::string_view strLayer, std::string_view strTag = {});

    // Deactivates `go`, makes it a scene root (world pose kept), zeroes its local scale when
    // `bScaleDown`, and moves it to the end of the list. An object the pool does not hold is
    // deactivated and detached but not added.
    void ReleasePooledObject(engine::GameObject* go, bool bScaleDown);

    // Releases every taken object on `strLayer`, or on any layer when there is no layer, and
    // drops entries whose object is gone. Only a pass with a layer counts what it released.
    void ReleaseAllPooledObjects(std::optional<std::string_view> strLayer = std::nullopt);

protected:
    void OnStart() override;

private:
    void PreCreate();
    // Copies `tmpl` at the scene root, deactivates the copy and appends it; null when the
    // template is gone.
    engine::GameObject* AddCopy(const engine::Ref<engine::GameObject>& tmpl);
    bool IsOnLayer(const engine::GameObject& go, std::string_view strLayer) const;
    static bool Gone(const engine::GameObject* go) { return !go || go->destroyRequested(); }

    // The list as it stood when a release-all pass began; kept to stay off the heap.
    std::vector<engine::Ref<engine::GameObject>> releasePass_;
};

}  // namespace Corvane::Pooling
