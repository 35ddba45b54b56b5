/*
 * Runs a scene load as a small state machine: read, parse, build one root per step, resolve, then
 * wait to be activated. The objects pile up inside the builder, outside the scene, until Activate
 * or TakeRoots moves them out, so a fault at any stage drops the builder and everything built with
 * it. The free functions at the end run the same machine to its end in one call.
 */
#include "engine/content/scene_load.h"

#include "engine/content/asset_database.h"
#include "engine/content/file_builder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

SceneLoad::SceneLoad(Engine& engine, std::string source, std::string text, bool fromFile)
    : engine_(&engine), source_(std::move(source)), text_(std::move(text)), fromFile_(fromFile) {}

SceneLoad SceneLoad::File(Engine& engine, std::string path) {
    return SceneLoad(engine, std::move(path), {}, true);
}

SceneLoad SceneLoad::Text(Engine& engine, std::string text, std::string source) {
    return SceneLoad(engine, std::move(source), std::move(text), false);
}

SceneLoad::SceneLoad(SceneLoad&&) noexcept = default;
SceneLoad& SceneLoad::operator=(SceneLoad&&) noexcept = default;
SceneLoad::~SceneLoad() = default;

// Ends the load for good. The builder's error is copied out before the builder is dropped; while
// reading there is no builder yet, and error_ already holds the message.
bool SceneLoad::Fail() {
    error_ = builder_ ? builder_->error : error_;
    builder_.reset();
    text_.clear();
    state_ = State::Failed;
    return false;
}

bool SceneLoad::Step() {
    switch (state_) {
        case State::Read: {
            AssetDatabase& db = AssetDatabase::Of(*engine_);
            if (fromFile_) {
                std::filesystem::path file;
                std::string key;
                error_.file = source_;
                if (!db.ResolvePath(source_, key, file, error_.message))
                    return Fail();
                std::string why;
                if (!AssetDatabase::ReadFile(file, text_, &why)) {
                    error_.message = "cannot read the file: " + why;
                    return Fail();
                }
                // From here on messages carry the key ResolvePath gave, not the path as the caller
                // wrote it.
                source_ = key;
            }
            builder_ = std::make_unique<detail::FileBuilder>(*engine_, db, source_);
            state_ = State::Parse;
            return true;
        }
        case State::Parse:
            if (!builder_->Parse(text_))
                return Fail();
            // The parsed document lives in the builder, so the raw text is released before the
            // objects are built.
            text_.clear();
            text_.shrink_to_fit();
            if (builder_->kind() != detail::FileBuilder::Kind::Scene) {
                // Parsing succeeded, so the builder holds no fault of its own; Fail copies this
                // one out of it.
                builder_->error = {};
                builder_->error.file = source_;
                builder_->error.message =
                    "is not a scene file (it holds a template or an asset, not \"scene\")";
                return Fail();
            }
            rootCount_ = builder_->rootCount();
            state_ = State::Build;
            return true;
        case State::Build:
            // One root per call keeps each step short. The index moves on before the result is
            // known, which does no harm since a failed load never builds again.
            if (nextRoot_ < rootCount_ && !builder_->BuildRoot(nextRoot_++))
                return Fail();
            // Checked in the same step as the last root, so a scene with no objects passes
            // straight through to Resolve.
            if (nextRoot_ >= rootCount_)
                state_ = State::Resolve;
            return true;
        case State::Resolve:
            if (!builder_->Resolve())
                return Fail();
            state_ = State::Ready;
            // False means only that no work remains; callers tell success from failure by ready().
            return false;
        default:
            return false;
    }
}

bool SceneLoad::Finish() {
    while (Step()) {
    }
    return ready();
}

float SceneLoad::progress() const {
    // Fixed shares, so the value never goes back: read 5 %, parse 5 %, roots 80 %, resolve 10 %.
    switch (state_) {
        case State::Read:
        case State::Failed:
            return 0.0f;
        case State::Parse:
            return 0.05f;
        case State::Build:
            // With 4 roots and 1 built this gives 0.1 + 0.8 * 0.25 = 0.3. The test on rootCount_
            // avoids dividing by zero for an empty scene.
            return 0.1f + 0.8f * (rootCount_ ? static_cast<float>(nextRoot_) /
                                                   static_cast<float>(rootCount_)
                                             : 1.0f);
        case State::Resolve:
            return 0.9f;
        case State::Ready:
        case State::Activated:
            return 1.0f;
    }
    return 0.0f;
}

// The roots are moved out and the state changed before the engine gets them, so component
// callbacks run by AddRoots meet a load that is already finished, and a second call returns false.
bool SceneLoad::Activate() {
    if (state_ != State::Ready)
        return false;
    std::vector<std::unique_ptr<GameObject>> roots = std::move(builder_->roots);
    builder_.reset();
    state_ = State::Activated;
    engine_->AddRoots(std::move(roots));
    return true;
}

std::vector<std::unique_ptr<GameObject>> SceneLoad::TakeRoots() {
    if (state_ != State::Ready)
        return {};
    std::vector<std::unique_ptr<GameObject>> roots = std::move(builder_->roots);
    builder_.reset();
    state_ = State::Activated;
    return roots;
}

namespace {
// Gives the fault to the caller or, with nowhere to put it, to the log; returns false so that
// callers can return its result directly.
bool Report(const SceneLoad& load, LoadError* error) {
    if (error)
        *error = load.error();
    else
        Log::Error(load.error().ToString());
    return false;
}
}  // namespace

bool LoadScene(Engine& engine, std::string_view path, LoadError* error) {
    SceneLoad load = SceneLoad::File(engine, std::string(path));
    if (!load.Finish())
        return Report(load, error);
    return load.Activate();
}

bool LoadSceneText(Engine& engine, std::string_view text, std::string_view source,
                   LoadError* error) {
    SceneLoad load = SceneLoad::Text(engine, std::string(text), std::string(source));
    if (!load.Finish())
        return Report(load, error);
    return load.Activate();
}

// On failure `roots` is left as it was; on success its former contents are replaced.
bool BuildSceneText(Engine& engine, std::string_view text, std::string_view source,
                    std::vector<std::unique_ptr<GameObject>>& roots, LoadError& error) {
    SceneLoad load = SceneLoad::Text(engine, std::string(text), std::string(source));
    if (!load.Finish()) {
        error = load.error();
        return false;
    }
    roots = load.TakeRoots();
    return true;
}

}  // namespace engine
