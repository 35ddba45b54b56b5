#include "pooling/pooling_manager.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace Corvane::Pooling {

PL_REGISTER_COMPONENT(PoolingManager);

namespace {
engine::Engine& EngineOf(const engine::GameObject* go) {
    engine::Engine* e = go ? go->engine() : nullptr;
    return e ? *e : engine::Engine::Current();
}
}  // namespace

void PoolingManager::OnStart() {
    PreCreate();
}

void PoolingManager::PreCreate() {
    listPooledObjects.clear();
    std::size_t total = 0;
    for (const PoolObject& def : listObjectsToPool)
        if (def.nCount > 0)
            total += static_cast<std::size_t>(def.nCount) * def.goToBePooled.size();
    listPooledObjects.reserve(total);
    releasePass_.reserve(total);

    engine::RandomGenerator& random = EngineOf(gameObject()).random();
    // Indexed: a copy's callbacks could in principle touch the definitions.
    for (std::size_t d = 0; d < listObjectsToPool.size(); ++d) {
        for (std::int32_t rep = 0; rep < listObjectsToPool[d].nCount; ++rep) {
            const int nTemplates = static_cast<int>(listObjectsToPool[d].goToBePooled.size());
            for (int k = 0; k < nTemplates; ++k) {
                // Independent draws, so the mix of templates varies with the seed.
                const int pick = random.Range(0, nTemplates);
                AddCopy(listObjectsToPool[d].goToBePooled[static_cast<std::size_t>(pick)]);
            }
        }
    }
}

engine::GameObject* PoolingManager::AddCopy(const engine::Ref<engine::GameObject>& tmpl) {
    const engine::GameObject* source = tmpl.get();
    if (!source)
        return nullptr;
    // A template stored active is live for a moment here: its components get OnCreate and
    // OnEnable before the copy is put away.
    engine::GameObject* copy = EngineOf(gameObject()).Instantiate(*source);
    if (!copy)
        return nullptr;
    copy->SetActive(false);
    listPooledObjects.emplace_back(copy);
    return copy;
}

bool PoolingManager::IsOnLayer(const engine::GameObject& go, std::string_view strLayer) const {
    return EngineOf(&go).layers().LayerToName(go.layer()) == strLayer;
}

engine::GameObject* PoolingManager::GetPooledObject(std::string_view strLayer,
                                                    std::string_view strTag) {
    for (const engine::Ref<engine::GameObject>& entry : listPooledObjects) {
        engine::GameObject* go = entry.get();
        // An object whose destruction is pending would vanish at the end of this frame.
        if (Gone(go) || go->activeInHierarchy())
            continue;
        if (!IsOnLayer(*go, strLayer))
            continue;
        if (!strTag.empty() && go->tag() != strTag)
            continue;
        return go;
    }

    for (std::size_t d = 0; d < listObjectsToPool.size(); ++d) {
        const PoolObject& def = listObjectsToPool[d];
        if (def.goToBePooled.empty() || !def.bExpandableList || def.strLayerName != strLayer)
            continue;
        // Each growth is logged, so an undersized nCount shows up.
        engine::Log::Info("<color='red'>Expand List</color> -> " + std::string(strLayer));
        const int pick =
            EngineOf(gameObject()).random().Range(0, static_cast<int>(def.goToBePooled.size()));
        // Growth ignores the tag: with mixed templates the copy may carry another one.
        return AddCopy(listObjectsToPool[d].goToBePooled[static_cast<std::size_t>(pick)]);
    }
    return nullptr;
}

void PoolingManager::ReleasePooledObject(engine::GameObject* go, bool bScaleDown) {
    if (!go)
        return;
    const engine::ObjectId id = go->id();
    // Deactivated before it is detached: an object that is active itself but sits under an
    // inactive parent would otherwise be enabled for a moment on becoming a root.
    go->SetActive(false);
    // The deactivation callbacks may have destroyed or released it already.
    go = static_cast<engine::GameObject*>(engine::Object::Resolve(id));
    if (!go)
        return;
    go->transform()->SetParent(nullptr, true);
    if (bScaleDown)
        go->transform()->SetLocalScale(engine::Vector3(0.0f));

    auto it = std::find_if(listPooledObjects.begin(), listPooledObjects.end(),
                           [id](const engine::Ref<engine::GameObject>& e) { return e.id() == id; });
    if (it == listPooledObjects.end())
        return;
    // One move to the back: no reallocation, the list keeps its capacity.
    std::rotate(it, it + 1, listPooledObjects.end());
}

void PoolingManager::ReleaseAllPooledObjects(std::optional<std::string_view> strLayer) {
    int nReleased = 0;
    // Every entry present when the pass begins is seen once, in list order, even though each
    // release moves its entry to the end and callbacks may release others.
    releasePass_.assign(listPooledObjects.begin(), listPooledObjects.end());
    for (const engine::Ref<engine::GameObject>& entry : releasePass_) {
        engine::GameObject* go = entry.get();
        if (Gone(go)) {
            const engine::ObjectId id = entry.id();
            std::erase_if(listPooledObjects,
                          [id](const engine::Ref<engine::GameObject>& e) { return e.id() == id; });
            continue;
        }
        if (!go->activeInHierarchy())
            continue;
        if (!strLayer) {
            ReleasePooledObject(go, false);
        } else if (IsOnLayer(*go, *strLayer)) {
            ReleasePooledObject(go, false);
            ++nReleased;
        }
    }
    releasePass_.clear();

    engine::Log::Info("<color='blue'>Released by layer </color> <color='white'>" +
                      std::string(strLayer.value_or(std::string_view{})) +
                      "</color><color='green'> " + std::to_string(nReleased) + "</color>");
}

}  // namespace Corvane::Pooling
