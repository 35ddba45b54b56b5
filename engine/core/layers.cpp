/*
 * Holds 32 layer names and a list of tags, and answers lookups from name to number, number to name
 * and tag to yes or no. Loading reads the file's text, then parses and checks it into local
 * copies; the members are assigned only after the whole document has passed, so a bad file leaves
 * the table as it was. The static mask functions keep no state and ask the table of the current
 * engine.
 */
#include "engine/core/layers.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/file_read.h"
#include "engine/core/text_escape.h"
#include "engine/core/text_position.h"

namespace engine {

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    tags_ = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
             "MainCamera", "Player",  "GameController"};
}

bool LayerTable::LoadFile(const std::string& path, std::string& error) {
    std::string text;
    std::string why;
    if (!ReadFileCapped(path, kMaxContentFileBytes, text, why)) {
        error =
            Shown(path) + ": cannot read the layer table (" + why + "); using the built-in layers";
        return false;
    }
    return LoadText(text, path, error);
}

bool LayerTable::LoadText(std::string_view text, std::string_view source, std::string& error) {
    using nlohmann::json;
    auto fail = [&](const std::string& what) {
        error = std::string(source) + ": " + what;
        return false;
    };
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // "file:line:column:" like every other content file.
        const TextPosition pos = PositionBeforeByte(text, e.byte);
        error = std::string(source) + ":" + std::to_string(pos.line) + ":" +
                std::to_string(pos.column) + ": malformed JSON";
        return false;
    } catch (const json::exception&) {
        return fail("malformed JSON");
    }
    if (!doc.is_object())
        return fail("expected an object with \"layers\" and \"tags\"");
    // Starts from empty names, so a file that loads replaces the built-in ones: apart from layer
    // 0, a number it does not list ends up unnamed.
    std::array<std::string, 32> names{};
    names[0] = "Default";
    if (doc.contains("layers")) {
        const json& layers = doc["layers"];
        if (!layers.is_object())
            return fail("\"layers\" must map layer numbers to names");
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            int index = -1;
            try {
                std::size_t used = 0;
                // stoi stops at the first character that is no digit, so the count of characters
                // used must equal the key's length: "3abc" uses 1 of 4 and is refused. An empty or
                // huge key throws and becomes -1 too.
                index = std::stoi(it.key(), &used);
                if (used != it.key().size())
                    index = -1;
            } catch (...) {
                index = -1;
            }
            if (index < 0 || index > 31)
                return fail("layers/" + it.key() + ": not a layer number 0-31");
            if (!it.value().is_string())
                return fail("layers/" + it.key() + ": name must be a string");
            names[static_cast<std::size_t>(index)] = it.value().get<std::string>();
        }
    }
    // "Untagged" is first in the list whatever the file says; a repeated tag is dropped and the
    // first one keeps its place.
    std::vector<std::string> tags{"Untagged"};
    if (doc.contains("tags")) {
        const json& t = doc["tags"];
        if (!t.is_array())
            return fail("\"tags\" must be an array of strings");
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (!t[i].is_string())
                return fail("tags/" + std::to_string(i) + ": must be a string");
            std::string tag = t[i].get<std::string>();
            if (std::find(tags.begin(), tags.end(), tag) == tags.end())
                tags.push_back(tag);
        }
    }
    names_ = names;
    tags_ = tags;
    return true;
}

// Returns the lowest matching number. An empty name is refused first because unnamed slots hold
// empty strings: with the built-in names it would otherwise match layer 3.
int LayerTable::NameToLayer(std::string_view name) const {
    if (name.empty())
        return -1;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name)
            return static_cast<int>(i);
    return -1;
}

// Out-of-range numbers get a static empty string, so the returned reference is valid for them too.
const std::string& LayerTable::LayerToName(int layer) const {
    static const std::string empty;
    if (layer < 0 || layer > 31)
        return empty;
    return names_[static_cast<std::size_t>(layer)];
}

bool LayerTable::HasTag(std::string_view tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

int LayerMask::NameToLayer(std::string_view name) {
    return Engine::Current().layers().NameToLayer(name);
}
const std::string& LayerMask::LayerToName(int layer) {
    return Engine::Current().layers().LayerToName(layer);
}
// Unknown names add no bit. With the built-in layers, "Water" and "UI" give 1<<4 | 1<<5 = 48.
std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view n : names) {
        int l = NameToLayer(n);
        if (l >= 0)
            mask |= 1u << l;
    }
    return mask;
}

}  // namespace engine
