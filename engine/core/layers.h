#pragma once
// Layer names (0-31) and tags, read from content/layers.json.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LayerTable {
public:
    LayerTable();  // the built-in defaults
    // Replaces names and tags from a JSON file {"layers": {"0": "Default", ...} or [...],
    // "tags": [...]}. On a bad file, keeps the defaults and fills `error`.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(std::string_view json, std::string_view source, std::string& error);

    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    bool HasTag(std::string_view tag) const;
    const std::vector<std::string>& tags() const { return tags_; }

private:
    std::array<std::string, 32> names_;
    std::vector<std::string> tags_;
};

class LayerMask {
public:
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
