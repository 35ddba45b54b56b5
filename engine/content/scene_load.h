#pragma once
// Loading a scene file: every root object is built outside the scene first, references resolved,
// and only a complete tree is handed to the engine (Engine::AddRoots, in file order, so creation
// and start follow the file). A bad file spawns nothing.
//
// Synchronously:   engine::LoadScene(engine, "scenes/game.json", &error);
// Step by step:    engine::SceneLoad load = engine::SceneLoad::File(engine, "scenes/game.json");
//                  while (load.Step()) { /* show load.progress() */ }
//                  if (load.ready()) load.Activate(); else log(load.error().ToString());
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/load_error.h"
#include "engine/core/game_object.h"

namespace engine {

class Engine;

namespace detail {
class FileBuilder;
}

class SceneLoad {
public:
    // A scene file, by its path in the content folder.
    static SceneLoad File(Engine& engine, std::string path);
    // A scene given as text; `source` names it in messages. "asset:" paths in it still resolve
    // in the content folder.
    static SceneLoad Text(Engine& engine, std::string text, std::string source);

    SceneLoad(SceneLoad&&) noexcept;
    SceneLoad& operator=(SceneLoad&&) noexcept;
    ~SceneLoad();

    // Does the next slice of work (read, parse, one root object, resolve); true while work
    // remains. Stops for good at the first fault.
    bool Step();
    // Steps until built or failed; true when built.
    bool Finish();
    // 0 at the start, 1 once every object is built and resolved (ready to activate).
    float progress() const;
    // Root objects of the file; 0 until it is parsed.
    std::size_t rootCount() const { return rootCount_; }
    bool ready() const { return state_ == State::Ready; }
    bool failed() const { return state_ == State::Failed; }
    bool activated() const { return state_ == State::Activated; }
    const LoadError& error() const { return error_; }

    // Hands the built roots to the engine; false unless ready.
    bool Activate();
    // Or takes them to use elsewhere (they stay outside the scene); empty unless ready.
    std::vector<std::unique_ptr<GameObject>> TakeRoots();

private:
    enum class State { Read, Parse, Build, Resolve, Ready, Failed, Activated };
    SceneLoad(Engine& engine, std::string source, std::string text, bool fromFile);
    bool Fail();

    Engine* engine_;
    std::string source_;
    std::string text_;
    bool fromFile_;
    State state_ = State::Read;
    std::size_t nextRoot_ = 0;
    std::size_t rootCount_ = 0;
    std::unique_ptr<detail::FileBuilder> builder_;
    LoadError error_;
};

// Loads a scene file and spawns it; on failure spawns nothing and fills `error` (or logs it when
// `error` is null).
bool LoadScene(Engine& engine, std::string_view path, LoadError* error = nullptr);
// The same for a scene given as text.
bool LoadSceneText(Engine& engine, std::string_view text, std::string_view source,
                   LoadError* error = nullptr);
// Builds a scene text into objects outside the scene, spawning nothing.
bool BuildSceneText(Engine& engine, std::string_view text, std::string_view source,
                    std::vector<std::unique_ptr<GameObject>>& roots, LoadError& error);

}  // namespace engine
