#include "app/content_check.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "app/layout_rules.h"
#include "engine/animation/animator_controller.h"
#include "engine/content/asset_database.h"
#include "engine/content/scene_load.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/text_escape.h"
#include "game/level_data/level_data_so.h"
#include "game/level_management/level_manager.h"
#include "paintline_paths.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using Corvane::Game::LevelManagement::LevelDataSO;
using Corvane::Game::LevelManagement::LevelManager;

// How the game reads a file.
enum class Kind {
    Layers,      // the layer table
    Scene,       // a scene, named by a plain path
    Content,     // a template or data asset, named by "asset:path"
    Controller,  // an animator controller, named by an animator's controllerPath
};

constexpr const char* kLayers = "layers.json";
constexpr const char* kGameScene = "scenes/game.json";

// The string literals of a JSON text, in order, without parsing it: a file that does not parse
// still names the files it would read.
std::vector<std::string> Strings(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"')
            continue;
        std::string s;
        std::size_t j = i + 1;
        for (; j < text.size() && text[j] != '"' && text[j] != '\n'; ++j) {
            if (text[j] == '\\' && j + 1 < text.size())
                ++j;
            s += text[j];
        }
        out.push_back(std::move(s));
        i = j;
    }
    return out;
}

class ContentCheck {
public:
    explicit ContentCheck(std::string dir)
        : dir_(dir.empty() ? std::string(PAINTLINE_CONTENT_DIR) : std::move(dir)) {}

    ContentReport Run() {
        // Outside paths meet only the error_code forms of the file system calls: a link loop, a
        // name too long or a folder too deep is a problem to report, never an exception.
        std::error_code ec;
        if (!fs::is_directory(dir_, ec)) {
            report_.problems.push_back(engine::Shown(dir_) + ": not a content folder" +
                                       (ec ? " (" + ec.message() + ")" : std::string()));
            return std::move(report_);
        }
        if (!IsFile(kGameScene)) {
            // What the game refuses, the check refuses: it starts from this scene.
            report_.problems.push_back(engine::Shown(dir_) + ": not a content folder (no " +
                                       std::string(kGameScene) + ")");
            return std::move(report_);
        }
        Reach(kLayers, Kind::Layers);
        Reach("scenes/entry.json", Kind::Scene);
        Reach(kGameScene, Kind::Scene);
        // The folders the game keeps its files in, so a file that only a broken one names is
        // read too.
        for (const auto& [folder, kind] : {std::pair{"scenes", Kind::Scene},
                                           {"levels", Kind::Content},
                                           {"chunks", Kind::Content},
                                           {"templates", Kind::Content},
                                           {"materials", Kind::Content},
                                           {"animators", Kind::Controller}})
            Folder(folder, kind);
        while (!queue_.empty()) {
            const std::string file = queue_.front();
            queue_.pop_front();
            Read(file, kinds_[file]);
        }
        LevelList();
        Prune();
        if (layersBroken_)
            report_.notes.push_back(std::string(kLayers) +
                                    " is broken: layer and tag names were not checked");
        return std::move(report_);
    }

private:
    // A fresh engine per file: nothing one file left in the asset cache changes what another
    // reports.
    std::unique_ptr<engine::Engine> NewEngine() const {
        engine::EngineConfig config;
        config.contentDir = dir_;
        return std::make_unique<engine::Engine>(config);
    }

    bool IsFile(const std::string& file) const {
        std::error_code ec;
        return fs::is_regular_file(fs::path(dir_) / file, ec);
    }

    void Reach(const std::string& file, Kind kind) {
        if (kinds_.count(file) || !IsFile(file))
            return;  // a missing file is reported by the file that names it
        kinds_[file] = kind;
        queue_.push_back(file);
    }

    void Folder(const std::string& folder, Kind kind) {
        std::error_code ec;
        const fs::path root(dir_);
        std::vector<std::string> files;
        for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::error_code typeError;
            if (it->is_regular_file(typeError) && it->path().extension() == ".json")
                files.push_back(it->path().lexically_relative(root).generic_string());
        }
        if (ec && ec != std::errc::no_such_file_or_directory)
            Problem(folder + ": cannot read the whole folder (" + ec.message() + ")");
        std::sort(files.begin(), files.end());
        for (const std::string& f : files)
            Reach(f, kind);
    }

    void Problem(std::string line) {
        if (seen_.insert(line).second)
            report_.problems.push_back(std::move(line));
    }

    void Read(const std::string& file, Kind kind) {
        std::string text;
        if (!engine::AssetDatabase::ReadFile(fs::path(dir_) / file, text)) {
            Problem(file + ": cannot read the file");
            return;
        }
        ++report_.files;
        // What this file names, for the game reads those too.
        const std::vector<std::string> strings = Strings(text);
        for (std::size_t i = 0; i < strings.size(); ++i) {
            const std::string& s = strings[i];
            if (s.rfind("asset:", 0) == 0)
                Reach(s.substr(6), Kind::Content);
            else if (s.size() > 5 && s.ends_with(".json"))
                Reach(s,
                      i > 0 && strings[i - 1] == "controllerPath" ? Kind::Controller : Kind::Scene);
        }
        switch (kind) {
            case Kind::Layers: {
                engine::LayerTable table;
                std::string error;
                if (!table.LoadText(text, file, error)) {
                    Problem(error);
                    layersBroken_ = true;
                }
                break;
            }
            case Kind::Controller: {
                std::string error;
                if (!engine::AnimatorController::Parse(text, file, error))
                    Problem(error);
                break;
            }
            case Kind::Scene: {
                auto eng = NewEngine();
                engine::SceneLoad load = engine::SceneLoad::File(*eng, file);
                if (!load.Finish())
                    Problem(load.error().ToString());
                break;
            }
            case Kind::Content: {
                auto eng = NewEngine();
                engine::AssetDatabase& db = engine::AssetDatabase::Of(*eng);
                engine::GameObject* tmpl = nullptr;
                engine::Asset* asset = nullptr;
                engine::LoadError error;
                if (!db.Load(file, tmpl, asset, error))
                    Problem(error.ToString());
                else if (const auto* level = dynamic_cast<const LevelDataSO*>(asset))
                    Layout(db, file, *level);
                break;
            }
        }
    }

    // The layout of a level's chunk.
    void Layout(engine::AssetDatabase& db, const std::string& file, const LevelDataSO& level) {
        if (!level.trLevelChunkPrefab) {
            Problem(file +
                    ": Corvane.Game.LevelManagement.LevelDataSO.trLevelChunkPrefab: names "
                    "no level chunk");
            return;
        }
        const engine::GameObject& chunk = *level.trLevelChunkPrefab->gameObject();
        std::string chunkFile;
        if (!db.PathOf(&chunk, chunkFile))
            chunkFile = file;
        ++report_.levels;
        for (const LayoutProblem& p : CheckChunkLayout(chunk)) {
            engine::LoadError e;
            e.file = chunkFile;
            e.object = p.object;
            e.field = p.field;
            e.message = p.message;
            Problem(e.ToString());
        }
    }

    // The game scene's level list: every entry names a level.
    void LevelList() {
        auto eng = NewEngine();
        engine::SceneLoad load = engine::SceneLoad::File(*eng, kGameScene);
        if (!load.Finish())
            return;  // reported with the scene
        const std::vector<std::unique_ptr<engine::GameObject>> roots = load.TakeRoots();
        const LevelManager* manager = nullptr;
        for (const auto& root : roots) {
            std::vector<LevelManager*> found;
            root->GetComponentsInChildren(found, true);
            if (!found.empty()) {
                manager = found.front();
                break;
            }
        }
        const std::string field = "Corvane.Game.LevelManagement.LevelManager.listLevels";
        if (!manager) {
            Problem(std::string(kGameScene) + ": no Corvane.Game.LevelManagement.LevelManager");
            return;
        }
        // The game plays entry i as level i + 1 and draws from entries 2 on past the end.
        if (manager->GetLevels().size() < 2)
            Problem(std::string(kGameScene) + ": " + field +
                    ": the game needs at least two levels");
        for (std::size_t i = 0; i < manager->GetLevels().size(); ++i)
            if (!manager->GetLevels()[i])
                Problem(std::string(kGameScene) + ": " + field + "[" + std::to_string(i) +
                        "]: names no level");
    }

    // A broken file is named in the message of every file that refers to it; it is said once,
    // by the file itself. Without a layer table every layer and tag name is unknown, which says
    // nothing about the files that use them.
    void Prune() {
        std::vector<std::string> kept;
        for (const std::string& p : report_.problems) {
            bool echo = false;
            for (const std::string& q : report_.problems)
                echo = echo || (q.size() + 2 <= p.size() && p.ends_with(q) &&
                                p.compare(p.size() - q.size() - 2, 2, ": ") == 0);
            if (layersBroken_ &&
                (p.find(": unknown layer \"") != p.npos || p.find(": unknown tag \"") != p.npos))
                echo = true;
            if (!echo)
                kept.push_back(p);
        }
        report_.problems = std::move(kept);
    }

    std::string dir_;
    std::map<std::string, Kind> kinds_;
    std::deque<std::string> queue_;
    std::set<std::string> seen_;
    bool layersBroken_ = false;
    ContentReport report_;
};

}  // namespace

ContentReport CheckContent(const std::string& dir) {
    // The loaders log what they refuse as well; the report says it once.
    const engine::LogLevel level = engine::Log::Level();
    engine::Log::SetLevel(engine::LogLevel::Off);
    ContentReport report = ContentCheck(dir).Run();
    engine::Log::SetLevel(level);
    return report;
}

int RunContentCheck(const std::string& dir) {
    const ContentReport report = CheckContent(dir);
    // Lines name outside files: control bytes are shown, never sent to the terminal.
    for (const std::string& line : report.problems)
        std::printf("%s\n", engine::EscapeControls(line).c_str());
    for (const std::string& line : report.notes)
        std::printf("note: %s\n", engine::EscapeControls(line).c_str());
    std::printf("content check: %zu problem(s) in %d file(s) and %d level layout(s)\n",
                report.problems.size(), report.files, report.levels);
    std::fflush(stdout);
    return report.problems.empty() ? 0 : 2;
}

}  // namespace app
