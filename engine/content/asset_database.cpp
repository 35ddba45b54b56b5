/*
 * Turns content paths into cached templates and data assets. Load tries the spellings seen before,
 * then resolves the path to a key, looks that up in entries_, and only then reads and builds the
 * file. Building can lead back into Load for referenced files, so an entry is marked as loading
 * first and depth_ counts the nesting. A failed load removes its entry; a finished one stays until
 * the database is destroyed, and the pointers handed out are not owned by the caller.
 */
#include "engine/content/asset_database.h"

#include <system_error>

#include "engine/content/file_builder.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/text_escape.h"

namespace engine {
namespace {

constexpr int kMaxNestedLoads = 16;  // with kMaxObjectDepth, bounds the stack

std::string Quoted(std::string_view text) {
    return '"' + Shown(text) + '"';
}

// An error goes either to the caller or to the log, not to both.
void Report(const LoadError& e, LoadError* out) {
    if (out)
        *out = e;
    else
        Log::Error(e.ToString());
}

}  // namespace

AssetDatabase::AssetDatabase(Engine& engine) : engine_(engine) {
    std::error_code ec;
    // ResolvePath compares canonical file paths against root_, so the root must have its own links
    // followed too. If that fails, a purely textual clean-up of the path is used.
    root_ = std::filesystem::weakly_canonical(std::filesystem::path(engine.contentDir()), ec);
    if (ec)
        root_ = std::filesystem::path(engine.contentDir()).lexically_normal();
}

AssetDatabase::~AssetDatabase() {
    // Templates go before assets: a template's components may point at assets, never back.
    for (auto& [key, e] : entries_)
        e.tmpl.reset();
    // Clearing in one pass would destroy entries in no fixed order, so an asset could go before a
    // template from another file that points at it.
    entries_.clear();
    aliases_.clear();
}

bool AssetDatabase::ReadFile(const std::filesystem::path& file, std::string& out,
                             std::string* why) {
    std::string reason;
    const bool ok = ReadFileCapped(file.string(), kMaxContentFileBytes, out, reason);
    if (!ok && why)
        *why = std::move(reason);
    return ok;
}

// Checks the text first and the file system after that. Different spellings of one file end in one
// key: "levels/../templates/minion.json" gives "templates/minion.json" when no links are involved.
bool AssetDatabase::ResolvePath(std::string_view path, std::string& key,
                                std::filesystem::path& file, std::string& why) const {
    namespace fs = std::filesystem;
    if (path.empty()) {
        why = "empty asset path";
        return false;
    }
    if (path.find('\0') != std::string_view::npos) {
        why = "asset path contains a NUL character";
        return false;
    }
    fs::path rel(path);
    // Joining root_ with an absolute path would discard root_, so such paths are refused before
    // the join.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        why = Quoted(path) + " is absolute; asset paths are relative to the content folder";
        return false;
    }
    std::error_code ec;
    fs::path full = fs::weakly_canonical(root_ / rel, ec);
    if (ec) {
        why = Quoted(path) + " cannot be resolved: " + ec.message();
        return false;
    }
    // weakly_canonical has followed every link that exists, so a link out of the folder shows.
    fs::path inside = full.lexically_relative(root_);
    // The first component is compared as a whole, so a folder whose name merely begins with two
    // dots is still accepted.
    if (inside.empty() || *inside.begin() == ".." || inside.is_absolute()) {
        why = Quoted(path) + " leads outside the content folder";
        return false;
    }
    if (!fs::is_regular_file(full, ec)) {
        why = "no asset file " + Quoted(path) + " in the content folder";
        return false;
    }
    key = inside.generic_string();
    file = full;
    return true;
}

bool AssetDatabase::Load(std::string_view path, GameObject*& tmpl, Asset*& asset,
                         LoadError& error) {
    tmpl = nullptr;
    asset = nullptr;
    error = {};
    // Paths already seen skip the file system: resolving walks every directory of the path.
    if (auto a = aliases_.find(path); a != aliases_.end()) {
        // at() finds its entry because an alias is added only for a finished load, and finished
        // entries are not erased.
        const Entry& e = entries_.at(a->second);
        tmpl = e.tmpl.get();
        asset = e.asset.get();
        return true;
    }
    error.file = std::string(path);
    std::string key;
    std::filesystem::path file;
    if (!ResolvePath(path, key, file, error.message))
        return false;
    error.file = key;
    if (auto it = entries_.find(key); it != entries_.end()) {
        // If a.json refers to b.json and b.json back to a.json, the second request for a.json
        // finds its entry still loading and stops here.
        if (it->second.loading) {
            error.message = "refers back to itself through asset references (a cycle)";
            return false;
        }
        tmpl = it->second.tmpl.get();
        asset = it->second.asset.get();
        aliases_.emplace(std::string(path), key);
        error = {};
        return true;
    }
    // Sixteen loads may be in progress at once; a seventeenth nested inside them is refused before
    // its file is read.
    if (depth_ >= kMaxNestedLoads) {
        error.message =
            "asset references nested more than " + std::to_string(kMaxNestedLoads) + " files deep";
        return false;
    }
    std::string text;
    std::string why;
    if (!ReadFile(file, text, &why)) {
        error.message = "cannot read the file: " + why;
        return false;
    }
    // The entry must exist before the builder runs, or a reference back to this file would start
    // loading it again.
    entries_[key].loading = true;
    ++depth_;
    detail::FileBuilder b(engine_, *this, key);
    bool ok = b.Parse(text);
    if (ok && b.kind() == detail::FileBuilder::Kind::Scene) {
        error.message = "is a scene; only templates and data assets can be referenced";
        ok = false;
        // The failure path below reports b.error, so the message has to be copied there.
        b.error = error;
    }
    if (ok && b.kind() == detail::FileBuilder::Kind::Template)
        ok = b.BuildRoot(0) && b.Resolve();
    if (ok && b.kind() == detail::FileBuilder::Kind::Asset)
        ok = b.BuildAsset() && b.Resolve();
    --depth_;
    if (!ok) {
        // Without this the entry would stay marked as loading, and a later attempt would be
        // reported as a cycle instead of reading the file again.
        entries_.erase(key);
        error = b.error;
        return false;
    }
    // Ownership passes from the builder to the entry only once all steps have succeeded, so a
    // half-built object never becomes visible through the cache.
    Entry& e = entries_[key];
    e.loading = false;
    if (!b.roots.empty())
        e.tmpl = std::move(b.roots.front());
    e.asset = std::move(b.asset);
    tmpl = e.tmpl.get();
    asset = e.asset.get();
    aliases_.emplace(std::string(path), key);
    // error.file was filled in above for possible failures, so success has to clear it.
    error = {};
    return true;
}

namespace {

// Loads `path` and gives the part `pick` takes of it (the template or the asset); null with the
// error reported when the load fails or the file holds the other kind (`otherKind` says so).
template <class Pick>
auto LoadPart(AssetDatabase& db, std::string_view path, LoadError* error, const char* otherKind,
              Pick pick) {
    GameObject* tmpl = nullptr;
    Asset* asset = nullptr;
    LoadError e;
    if (!db.Load(path, tmpl, asset, e)) {
        Report(e, error);
        // Value-initialising the pointer type that `pick` returns gives null.
        return decltype(pick(tmpl, asset)){};
    }
    auto* part = pick(tmpl, asset);
    // The load itself succeeded, so `e` is empty and is filled in here. The file stays cached for
    // a request of the right kind.
    if (!part) {
        e.file = std::string(path);
        e.message = otherKind;
        Report(e, error);
    }
    return part;
}

}  // namespace

GameObject* AssetDatabase::LoadTemplate(std::string_view path, LoadError* error) {
    return LoadPart(*this, path, error, "is a data asset, not a template",
                    [](GameObject* tmpl, Asset*) { return tmpl; });
}

Asset* AssetDatabase::LoadAsset(std::string_view path, LoadError* error) {
    return LoadPart(*this, path, error, "is a template, not a data asset",
                    [](GameObject*, Asset* asset) { return asset; });
}

// Guards the static_cast in Load<T>. After a mismatch the asset remains loaded; only this request
// fails.
bool AssetDatabase::CheckType(const Asset& asset, const TypeInfo& type, LoadError* error) const {
    if (asset.GetType().IsA(type))
        return true;
    LoadError e;
    e.file = asset.path();
    e.message = "is a " + asset.GetType().name + ", not a " + type.name;
    Report(e, error);
    return false;
}

// Compares addresses across the entries, so the cost grows with the number of loaded files. The
// result is the normalised key, not the spelling used to load it.
bool AssetDatabase::PathOf(const Object* object, std::string& path) const {
    for (const auto& [key, e] : entries_) {
        bool match = e.asset.get() == object;
        if (e.tmpl) {
            match = match || e.tmpl.get() == object || e.tmpl->transform() == object;
            for (const auto& c : e.tmpl->components())
                match = match || c.get() == object;
        }
        if (match && !e.loading) {
            path = key;
            return true;
        }
    }
    return false;
}

// Resolves the path anew instead of using aliases_, so each call with a well-formed path touches
// the file system. It does not start a load.
bool AssetDatabase::IsLoaded(std::string_view path) const {
    std::string key;
    std::filesystem::path file;
    std::string why;
    if (!ResolvePath(path, key, file, why))
        return false;
    auto it = entries_.find(key);
    return it != entries_.end() && !it->second.loading;
}

// Entries are stored by key, so a file requested under several spellings counts once; loads in
// progress are left out.
std::size_t AssetDatabase::loadedCount() const {
    std::size_t n = 0;
    for (const auto& [key, e] : entries_)
        n += e.loading ? 0 : 1;
    return n;
}

}  // namespace engine
