// Every content file the game reads, cut short or with one value of the wrong type, run through
// the real program on a copy of the content folder: the message names the file and the place,
// files read at boot end the run with status 2, and the progress already stored survives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "paintline_paths.h"
#include "sturdiness/store_probe.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing_support::MakeTempDir;
using testing_support::ProgramResult;
using testing_support::RunProgram;
using testing_support::WriteFile;

// The shipped folder is only read here. Damage is done to copies, so the tests cannot spoil each
// other's input.
const fs::path kContent = fs::path(PAINTLINE_SOURCE_DIR) / "content";
// Long enough for the boot, the game scene and the first level's spawn (which reads the
// character animators).
constexpr const char* kRunSeconds = "8";

// The kind of damage decides what place is expected in the message: a cut file no longer parses,
// so a line and column; a wrong type still parses, so the path of the field.
enum class Damage { CutShort, WrongType };

// One content file with one kind of damage; the test runs the whole program once for each.
struct Case {
    std::string file;  // relative to content/
    bool atBoot;       // read before play can begin: a bad one ends the run
    Damage damage;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.file << (c.atBoot ? " (read at boot)" : " (read in play)")
        << (c.damage == Damage::CutShort ? ", cut short" : ", a value of the wrong type");
}

std::string ReadText(const fs::path& p) {
    return sturdiness::ReadBytes(p);
}

// Which files the game reads, found from the files themselves: the boot scenes and the layer
// table, everything reached from them through "asset:" references (loaded with the scene, so at
// boot), and plain paths to other content files (scene names, animator controllers), which are
// read when first needed.
std::vector<Case> FilesTheGameReads() {
    // Parsing with exceptions off turns a malformed file into a discarded value, which holds no
    // references, so listing the cases does not throw. The keys use forward slashes, the same form
    // in which the files refer to each other.
    std::map<std::string, Json> docs;
    for (const auto& e : fs::recursive_directory_iterator(kContent))
        if (e.is_regular_file() && e.path().extension() == ".json")
            docs[e.path().lexically_relative(kContent).generic_string()] =
                Json::parse(ReadText(e.path()), nullptr, false);

    std::map<std::string, bool> reached;  // file -> read at boot
    std::deque<std::string> queue;
    auto reach = [&](const std::string& file, bool atBoot) {
        // Strings that name no content file are dropped here, so the walk below can offer any
        // string that looks like a path.
        if (!docs.count(file))
            return;
        auto [it, fresh] = reached.emplace(file, atBoot);
        // A file seen before is walked again only when it moves from "in play" to "at boot",
        // because the files it refers to may then have to move too. Each file is thus queued at
        // most twice, and files that refer to each other cannot loop for ever.
        if (!fresh && (it->second || !atBoot))
            return;
        it->second = it->second || atBoot;
        queue.push_back(file);
    };
    for (const char* root : {"layers.json", "scenes/entry.json", "scenes/game.json"})
        reach(root, true);
    while (!queue.empty()) {
        const std::string file = queue.front();
        queue.pop_front();
        const bool boot = reached[file];
        // An explicit stack visits every value at any depth. Its pointers into docs stay valid
        // because docs is not changed during the walk.
        std::vector<const Json*> stack{&docs[file]};
        while (!stack.empty()) {
            const Json* j = stack.back();
            stack.pop_back();
            if (j->is_structured()) {
                for (const auto& item : *j)
                    stack.push_back(&item);
            } else if (j->is_string()) {
                const std::string& s = j->get_ref<const std::string&>();
                // "asset:templates/tower.json" loses its six-character prefix and takes over the
                // boot flag of the file that holds it. A plain path counts as read at boot only if
                // it starts with "scenes/" and its holder is read at boot too.
                if (s.rfind("asset:", 0) == 0)
                    reach(s.substr(6), boot);
                else if (s.size() > 5 && s.ends_with(".json"))
                    reach(s, s.rfind("scenes/", 0) == 0 && boot);
            }
        }
    }
    // The map is sorted by file name, so the cases and their names come out in the same order on
    // every run.
    std::vector<Case> cases;
    for (const auto& [file, boot] : reached)
        for (Damage d : {Damage::CutShort, Damage::WrongType})
            cases.push_back({file, boot, d});
    return cases;
}

// "name.json:12:7: " (content, layers) or "line 12, column 7" (animator controllers).
bool NamesLineAndColumn(const std::string& line) {
    // Returns the index just past end when at least one digit stands at `at` and end follows the
    // digits, and npos otherwise. Since the result is a start index, calls can be chained.
    auto digitsThen = [&](std::size_t at, char end) {
        std::size_t i = at;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
            ++i;
        return i > at && i < line.size() && line[i] == end ? i + 1 : std::string::npos;
    };
    // In "game.json:12:7: " the first call reads 12 and returns the index of the 7, and the second
    // needs a colon after it. Every ".json:" is tried, as an earlier one may name a file without a
    // place.
    for (std::size_t at = line.find(".json:"); at != line.npos; at = line.find(".json:", at + 1)) {
        const std::size_t column = digitsThen(at + 6, ':');
        if (column != line.npos && digitsThen(column, ':') != line.npos)
            return true;
    }
    for (std::size_t at = line.find("line "); at != line.npos; at = line.find("line ", at + 1)) {
        const std::size_t comma = digitsThen(at + 5, ',');
        if (comma != line.npos && line.compare(comma, 8, " column ") == 0 &&
            comma + 8 < line.size() && std::isdigit(static_cast<unsigned char>(line[comma + 8])))
            return true;
    }
    return false;
}

using PathStep = std::variant<std::string, std::size_t>;

// The first scalar in document order, preferring one inside a component's or asset's "fields".
bool FindLeaf(const Json& j, std::vector<PathStep>& path, bool inFields, bool needFields) {
    // Each step is pushed before going down and popped if nothing was found, so on success path
    // leads exactly to the leaf and on failure it is as it was. With needFields, {"name": "T",
    // "fields": {"nHealth": 120}} passes over "T" and ends with the path fields, nHealth.
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            path.emplace_back(it.key());
            // Once below a "fields" key the flag stays set, so a scalar nested deeper inside still
            // counts.
            if (FindLeaf(it.value(), path, inFields || it.key() == "fields", needFields))
                return true;
            path.pop_back();
        }
        return false;
    }
    if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            path.emplace_back(i);
            if (FindLeaf(j[i], path, inFields, needFields))
                return true;
            path.pop_back();
        }
        return false;
    }
    // Nulls are passed over, since they have no type from which to pick a wrong one.
    return !j.is_null() && (inFields || !needFields);
}

Json& At(Json& j, const std::vector<PathStep>& path) {
    // The path must come from the same document: operator[] on a mutable object would insert a
    // missing key instead of failing. The result refers into j, so assigning to it changes the
    // document.
    Json* at = &j;
    for (const PathStep& step : path)
        at = std::holds_alternative<std::string>(step) ? &(*at)[std::get<std::string>(step)]
                                                       : &(*at)[std::get<std::size_t>(step)];
    return *at;
}

// The ways the loaders write a place: "Type.field[0]:" (content), "a[0].b:" (animator
// controllers), "a/0:" (layer table).
std::vector<std::string> PlaceSpellings(const std::vector<PathStep>& path) {
    // For the path scene, 0, fields, x these become "scene[0].fields.x", "scene/0/fields/x" and
    // "x". The tail restarts at each key and gathers the indexes after it, so listLevels, 1 gives
    // "listLevels[1]".
    std::string dotted, slashed, tail;
    for (const PathStep& step : path) {
        if (std::holds_alternative<std::string>(step)) {
            const std::string& key = std::get<std::string>(step);
            dotted += (dotted.empty() ? "" : ".") + key;
            slashed += (slashed.empty() ? "" : "/") + key;
            tail = key;
        } else {
            // Appended piece by piece: GCC 12 at -O3 warns falsely about "[" + std::string.
            const std::string number = std::to_string(std::get<std::size_t>(step));
            std::string index = "[";
            index += number;
            index += ']';
            dotted += index;
            slashed += '/';
            slashed += number;
            tail += index;
        }
    }
    // The closing colon keeps a field from matching a longer name that begins the same way, and
    // the leading dot does this for the front of the tail.
    return {"." + tail + ":", dotted + ":", slashed + ":"};
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    // Test names may hold only letters, digits and underscores, so scenes/game.json cut short
    // becomes scenes_game_json_CutShort.
    std::string name = info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + (info.param.damage == Damage::CutShort ? "_CutShort" : "_WrongType");
}

// A copy of content/ to damage, and stored progress to keep.
class ContentCopy : public testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("paintline-damage");
        // With an empty dir_ the copy below would go to a folder named "content" under the working
        // directory, so set-up stops here first.
        ASSERT_FALSE(dir_.empty());
        content_ = dir_ / "content";
        fs::copy(kContent, content_, fs::copy_options::recursive);
        sturdiness::SeedProgress(dir_ / "data");
    }
    void TearDown() override {
        // The overload with an error code does not throw, so trouble while cleaning up cannot hide
        // the test's own result.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    ProgramResult Run() {
        // The program gets the damaged copy and the seeded data folder, so the progress checked
        // afterwards is the one this run had open.
        return RunProgram({"--headless", "--seconds", kRunSeconds, "--content", content_.string(),
                           "--data-dir", (dir_ / "data").string(), "--log-level", "warning"});
    }

    fs::path dir_, content_;
};

class DamagedContent : public ContentCopy, public testing::WithParamInterface<Case> {};

TEST_P(DamagedContent, IsNamedWithItsPlaceAndCostsNoStoredProgress) {
    const Case& c = GetParam();
    const fs::path target = content_ / c.file;
    std::vector<std::string> places;
    if (c.damage == Damage::CutShort) {
        const std::string text = ReadText(target);
        // Half of a JSON object or array lacks its closing bracket, so the parser must fail at
        // some line and column.
        WriteFile(target.string(), text.substr(0, text.size() / 2));
    } else {
        Json doc = Json::parse(ReadText(target));
        std::vector<PathStep> path;
        // A scalar under "fields" is tried first, and any scalar after that. The second search can
        // reuse path because a failed one leaves it empty.
        ASSERT_TRUE(FindLeaf(doc, path, false, true) || FindLeaf(doc, path, false, false));
        Json& leaf = At(doc, path);
        // A string becomes a number, a boolean becomes "yes" and a number becomes "seven", so the
        // new value always has another type than the old one.
        leaf = leaf.is_string() ? Json(7) : leaf.is_boolean() ? Json("yes") : Json("seven");
        // dump(2) may lay the file out differently from the original; this case looks for field
        // paths, so shifted lines do not matter.
        WriteFile(target.string(), doc.dump(2));
        places = PlaceSpellings(path);
    }

    const ProgramResult r = Run();
    const std::string said = r.err + r.out;
    // A file read at boot must end the run with 2. One read in play may be survived or may stop
    // the game, but any other status, such as that of a crash, fails.
    if (c.atBoot)
        EXPECT_EQ(r.exitCode, 2) << said;
    else
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 2) << r.exitCode << "\n" << said;

    // A message that names the file must name the place in the same line.
    std::vector<std::string> lines;
    for (std::size_t at = said.find(c.file); at != std::string::npos;
         at = said.find(c.file, at + 1)) {
        const std::size_t begin = said.rfind('\n', at) + 1;  // npos + 1 == 0
        // When no newline follows, find returns npos and the length becomes huge; substr then
        // stops at the end of the text, so an unfinished last line is kept whole.
        lines.push_back(said.substr(begin, said.find('\n', at) - begin));
    }
    ASSERT_FALSE(lines.empty()) << "no message names " << c.file << ":\n" << said;
    // One line that holds both the file and the place is enough; other lines may name the file
    // alone.
    const bool placed = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        if (c.damage == Damage::CutShort)
            return NamesLineAndColumn(line);
        return std::any_of(places.begin(), places.end(),
                           [&](const std::string& p) { return line.find(p) != line.npos; });
    });
    // places is empty for a cut file, so places[0] is read only in the branch for the wrong type.
    EXPECT_TRUE(placed) << "expected "
                        << (c.damage == Damage::CutShort ? "a line and column" : places[0])
                        << " with the file name in:\n"
                        << said;
    // Checked whatever the exit status was: a refused file must not cost the player stored
    // progress either.
    sturdiness::ExpectProgressKept(dir_ / "data");
}

INSTANTIATE_TEST_SUITE_P(ShippedContent, DamagedContent, testing::ValuesIn(FilesTheGameReads()),
                         CaseName);

}  // namespace

namespace {

// The first value under `key` anywhere in `j`.
Json* FindKey(Json& j, const std::string& key) {
    // The object's own keys are tried before its children, so a key near the top wins over the
    // same key deeper down. The result points into j, or is null when the key is absent, which
    // callers assert before writing.
    if (j.is_object()) {
        if (auto it = j.find(key); it != j.end())
            return &*it;
    }
    if (j.is_structured())
        for (Json& child : j)
            if (Json* found = FindKey(child, key))
                return found;
    return nullptr;
}

// Files that parse and have the right types but cannot be played (or say two things at once).
struct Unplayable {
    const char* name;
    const char* file;
    // The edit works on text, not on parsed JSON, because a parsed document could not hold the
    // same key twice.
    std::function<void(std::string& text)> edit;
    std::vector<std::string> said;  // all in the line that names the file
};

void PrintTo(const Unplayable& c, std::ostream* os) {
    *os << c.name;
}

std::function<void(std::string&)> SetValue(std::string key, Json value) {
    // Key and value are captured by copy, since the returned function runs long after SetValue has
    // returned. It returns nothing because googletest's fatal assertions need a void function.
    return [key, value](std::string& text) {
        Json doc = Json::parse(text);
        Json* at = FindKey(doc, key);
        ASSERT_NE(at, nullptr) << key;
        *at = value;
        text = doc.dump(2);
    };
}

// `extra` written right after the tower's health, in the text itself (a parser would merge keys).
std::function<void(std::string&)> AfterTowerHealth(std::string extra) {
    return [extra](std::string& text) {
        const std::string key = "\"nHealth\": 120";
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        text.insert(at + key.size(), extra);
    };
}

class UnplayableContent : public ContentCopy, public testing::WithParamInterface<Unplayable> {};

TEST_P(UnplayableContent, IsRefusedAtLoadWithFileAndPlace) {
    const Unplayable& c = GetParam();
    const fs::path target = content_ / c.file;
    std::string text = ReadText(target);
    c.edit(text);
    WriteFile(target.string(), text);

    const ProgramResult r = Run();
    const std::string said = r.err + r.out;
    EXPECT_EQ(r.exitCode, 2) << said;
    std::string line;
    // Only the first line that names the file is kept, so every expected part has to stand in that
    // one line.
    for (std::size_t at = said.find(c.file); at != std::string::npos && line.empty();
         at = said.find(c.file, at + 1)) {
        const std::size_t begin = said.rfind('\n', at) + 1;
        line = said.substr(begin, said.find('\n', at) - begin);
    }
    ASSERT_FALSE(line.empty()) << "no message names " << c.file << ":\n" << said;
    for (const std::string& part : c.said)
        EXPECT_NE(line.find(part), std::string::npos) << part << " in: " << line;
    sturdiness::ExpectProgressKept(dir_ / "data");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnplayableContent,
    testing::Values(Unplayable{"EmptyLevelList",
                               "scenes/game.json",
                               SetValue("listLevels", Json::array()),
                               {"listLevels:", "the list of levels is empty"}},
                    Unplayable{"NullLevel",
                               "scenes/game.json",
                               [](std::string& text) {
                                   Json doc = Json::parse(text);
                                   Json* levels = FindKey(doc, "listLevels");
                                   // The list must have a second level already: assigning to index
                                   // 1 of a shorter array would extend it instead of replacing a
                                   // level.
                                   ASSERT_TRUE(levels && levels->size() > 1);
                                   (*levels)[1] = nullptr;
                                   text = doc.dump(2);
                               },
                               {"listLevels[1]:", "got null"}},
                    Unplayable{"NoPlayerTemplate",
                               "scenes/game.json",
                               SetValue("ccPlayerPrefab", nullptr),
                               {"ccPlayerPrefab:", "a required reference, not set"}},
                    Unplayable{"PlayerWithoutMuzzle",
                               "templates/player.json",
                               [](std::string& text) {
                                   Json doc = Json::parse(text);
                                   Json* muzzle = FindKey(doc, "trWeaponMuzzle");
                                   ASSERT_NE(muzzle, nullptr);
                                   *muzzle = nullptr;
                                   text = doc.dump(2);
                               },
                               {"trWeaponMuzzle:", "a required reference, not set"}},
                    Unplayable{"NegativeTowerHealth",
                               "templates/tower.json",
                               SetValue("nHealth", -5),
                               {"nHealth:", "expected a positive health, got -5"}},
                    Unplayable{"DuplicateKey",
                               "templates/tower.json",
                               AfterTowerHealth(", \"nHealth\": 5"),
                               {"templates/tower.json:19:", "the key \"nHealth\" appears twice"}},
                    // The parser reads escapes in keys: the same key spelled another way.
                    Unplayable{"DuplicateKeySpelledWithAnEscape",
                               "templates/tower.json",
                               AfterTowerHealth(", \"nHeal\\u0074h\": 5"),
                               {"templates/tower.json:19:", "the key \"nHealth\" appears twice"}}),
    [](const testing::TestParamInfo<Unplayable>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --check-content on folders a user may point it at: each is reported as a problem (status 2),
// never an abort, and a folder the game refuses is refused by the check too.
TEST(ContentCheckFolders, WhatTheGameRefusesTheCheckRefusesWithoutAborting) {
    const fs::path dir = MakeTempDir("paintline-check-folders");
    // make builds the folder below the temporary one and returns the path to check. The text in
    // says must appear on standard output and also decides which exit status is expected.
    struct Folder {
        const char* what;
        std::function<fs::path(const fs::path&)> make;
        const char* says;
    };
    const std::vector<Folder> cases = {
        {"an empty folder",
         [](const fs::path& d) {
             fs::create_directories(d / "empty");
             return d / "empty";
         },
         "not a content folder (no scenes/game.json)"},
        {"the root folder", [](const fs::path&) { return fs::path("/"); },
         "not a content folder (no scenes/game.json)"},
        {"a link loop as the folder",
         [](const fs::path& d) {
             // The link points to itself, so following it fails with the system's own error, whose
             // text the expected message contains.
             fs::create_symlink(d / "loop", d / "loop");
             return d / "loop";
         },
         "not a content folder (Too many levels of symbolic links)"},
        {"a link loop inside",
         [](const fs::path& d) {
             fs::copy(kContent, d / "loop-inside", fs::copy_options::recursive);
             // The rest of this copy is whole, so a looping link inside it must be passed over
             // without being counted as a problem.
             fs::create_symlink(d / "loop-inside/scenes/x.json", d / "loop-inside/scenes/x.json");
             return d / "loop-inside";
         },
         "content check: 0 problem(s)"},
        {"folders nested 2100 deep",
         [](const fs::path& d) {
             fs::copy(kContent, d / "deep", fs::copy_options::recursive);
             // Made step by step from inside, as no path to the bottom fits PATH_MAX.
             const int top = ::open((d / "deep/levels").c_str(), O_RDONLY | O_DIRECTORY);
             // Each step opens the new folder relative to the current one and then closes the
             // current one, so at most three descriptors are open at once. A failed open gives -1
             // and ends the loop. At two bytes a level, "/d" 2100 times makes 4200 bytes, above
             // Linux's PATH_MAX of 4096.
             int at = top;
             for (int i = 0; i < 2100 && at >= 0; ++i) {
                 ::mkdirat(at, "d", 0755);
                 const int next = ::openat(at, "d", O_RDONLY | O_DIRECTORY);
                 if (at != top)
                     ::close(at);
                 at = next;
             }
             // top is left out here because it has its own close below; a second close of the same
             // descriptor could hit one that was opened since.
             if (at >= 0 && at != top)
                 ::close(at);
             ::close(top);
             return d / "deep";
         },
         "content check: 0 problem(s)"},
        {"a file naming a 300-byte asset",
         [](const fs::path& d) {
             fs::copy(kContent, d / "long", fs::copy_options::recursive);
             // With its ending the name has 305 bytes, over the 255 that common file systems
             // allow, so looking it up gives an error and not a plain "no such file".
             WriteFile((d / "long/levels/long-name.json").string(),
                       "{\"x\": \"asset:" + std::string(300, 'n') + ".json\"}");
             return d / "long";
         },
         "long-name.json"},
    };
    for (const Folder& f : cases) {
        SCOPED_TRACE(f.what);
        const fs::path folder = f.make(dir);
        const ProgramResult r = RunProgram({"--check-content", folder.string()});
        // 134 is 128 + 6, the status for a program ended by SIGABRT, which is what an uncaught
        // exception leads to.
        EXPECT_NE(r.exitCode, 134) << "aborted:\n" << r.err.substr(0, 2000);
        // The type name would turn up in the message that the C++ runtime prints for an uncaught
        // filesystem exception.
        EXPECT_EQ(r.err.find("filesystem_error"), std::string::npos) << r.err.substr(0, 2000);
        EXPECT_NE(r.out.find(f.says), std::string::npos) << r.out.substr(0, 4000);
        // Only an expected text that starts with "content check: 0" stands for status 0; every
        // other folder has to end with 2.
        const bool clean = std::string(f.says).rfind("content check: 0", 0) == 0;
        EXPECT_EQ(r.exitCode, clean ? 0 : 2) << r.out.substr(0, 4000);
    }
    // The deep tree cannot be removed by path either.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
