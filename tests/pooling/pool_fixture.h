#pragma once
// A pool in a fresh engine, with templates kept outside the scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "pooling/pooling_manager.h"
#include "pooling/timed_auto_destroy_pooled_object.h"
#include "support/engine_fixture.h"

namespace pooling_test {

inline constexpr const char* kBullet = "VFX-EnemyBullet";
inline constexpr const char* kExplode = "VFX-EnemyExplode";
inline constexpr const char* kMinion = "Minion";

class PoolTest : public testing_support::EngineTest {
protected:
    using PoolObject = Corvane::Pooling::PoolObject;
    using PoolingManager = Corvane::Pooling::PoolingManager;
    using Timed = Corvane::Pooling::TimedAutoDestroyPooledObject;

    // A template object outside the scene; `delay` > 0 adds a timed release.
    engine::GameObject* Template(const std::string& name, const std::string& layer,
                                 const std::string& tag = "Untagged", bool active = false,
                                 float delay = 0.0f) {
        auto go = std::make_unique<engine::GameObject>(name);
        go->SetLayer(eng->layers().NameToLayer(layer));
        go->SetTag(tag);
        go->SetActive(active);
        if (delay > 0.0f)
            go->AddComponent<Timed>()->fDestroyAfterSecs = delay;
        templates_.push_back(std::move(go));
        return templates_.back().get();
    }

    static PoolObject Def(const std::string& layer, std::vector<engine::GameObject*> templates,
                          int count, bool expandable) {
        PoolObject def;
        def.strObjectGroup = "group " + layer;
        def.strLayerName = layer;
        for (engine::GameObject* t : templates)
            def.goToBePooled.emplace_back(t);
        def.nCount = count;
        def.bExpandableList = expandable;
        return def;
    }

    // Puts the pool in the scene and runs the first frame, which pre-creates.
    PoolingManager* MakePool(std::vector<PoolObject> defs) {
        pool = eng->CreateGameObject("Pool")->AddComponent<PoolingManager>();
        pool->listObjectsToPool = std::move(defs);
        Frames(1);
        return pool;
    }

    // What a caller does with a pooled object: take it and activate it.
    engine::GameObject* Take(std::string_view layer, std::string_view tag = {}) {
        engine::GameObject* go = pool->GetPooledObject(layer, tag);
        if (go)
            go->SetActive(true);
        return go;
    }

    std::vector<engine::GameObject*> Entries() const {
        std::vector<engine::GameObject*> out;
        for (const auto& e : pool->listPooledObjects)
            out.push_back(e.get());
        return out;
    }

    PoolingManager* pool = nullptr;

private:
    std::vector<std::unique_ptr<engine::GameObject>> templates_;
};

}  // namespace pooling_test
