/*
 * Resolves a slash-separated path one name at a time: the engine looks up the first, and each
 * later name is sought among the direct children of the object found before.
 */
#pragma once
// Finds an object by its path of names from a scene root ("Canvas/ViewFinish/WinScreen").
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace test_support {

inline engine::GameObject* FindPath(engine::Engine& eng, std::string_view path) {
    engine::GameObject* go = nullptr;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        engine::GameObject* next = nullptr;
        if (!go) {
            next = eng.Find(part);
        } else {
            // No early exit, so the last of several children with the same name wins.
            for (engine::Transform* child : go->transform()->children())
                if (child->gameObject()->name() == part)
                    next = child->gameObject();
        }
        go = next;
        // A miss must stop here, since a null `go` would make the next name start a new search
        // from the engine.
        if (!go || slash == std::string_view::npos)
            return go;
        start = slash + 1;
    }
    return go;
}

}  // namespace test_support
