/*
 * Turns the JSON text of one content file into a tree of game objects or a data asset, and
 * describes a failure by file, object path, field and, for malformed text, line and column. Parse
 * comes first, since it picks the kind and body the later calls read; then BuildRoot runs for
 * every root, or BuildAsset once, and Resolve comes last. Building leaves "@id" references and
 * component checks in lists for Resolve, because a target may stand later in the file than its
 * reference. path_ and field_ follow the place being read, so Fail can name it from any depth.
 * Values are read by the kind in their ValueType, with records and lists recursing through
 * ReadValue.
 */
#include "engine/content/file_builder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>

#include "engine/content/asset_database.h"
#include "engine/core/engine.h"
#include "engine/core/text_escape.h"
#include "engine/core/text_position.h"

namespace engine::detail {
namespace {

using Json = nlohmann::json;

// The article is part of the text because callers append it straight after "got ".
const char* Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        default:
            return "an unsupported value";
    }
}

bool KeyAllowed(const std::string& key, std::initializer_list<std::string_view> allowed) {
    for (std::string_view a : allowed)
        if (key == a)
            return true;
    return false;
}

// Takes integers as well as fractions, and leaves `out` untouched on failure.
bool ToFloat(const Json& v, float& out) {
    if (!v.is_number())
        return false;
    // The range is tested in double, before the cast, because converting a double beyond float's
    // range is undefined. So 1e39 is refused, while 1e-60 passes and becomes 0.
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
        return false;
    out = static_cast<float>(d);
    return true;
}

// Needs exactly N items. A wrong length fails before anything is written, but a bad item leaves
// the earlier ones stored: [1, 2, "x"] has already set out[0] and out[1]. Callers must treat the
// target as spoiled after false.
template <int N, class V>
bool ToVector(const Json& v, V& out) {
    if (!v.is_array() || v.size() != static_cast<std::size_t>(N))
        return false;
    for (int i = 0; i < N; ++i)
        if (!ToFloat(v[static_cast<std::size_t>(i)], out[i]))
            return false;
    return true;
}

// Returns -1 for a character that is not a hex digit, which ToColor tests before it combines two
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Accepts "#RRGGBB", "#RRGGBBAA" or an array of three or four numbers. Array items are not held to
// 0-1, so brighter values pass. `out` is written only on success.
bool ToColor(const Json& v, Color& out) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return false;
        // Alpha starts at 1 for the six-digit form.
        float c[4] = {0, 0, 0, 1};
        // i is 0, 2, 4 and, with alpha, 6; the digits stand at i + 1 and i + 2, after the '#'.
        // "#FF8000" gives 255/255 = 1, 128/255 = 0.502 and 0, with alpha left at 1.
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        return false;
    Color c(0, 0, 0, 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!ToFloat(v[i], c[static_cast<int>(i)]))
            return false;
    out = c;
    return true;
}

// An 8-bit colour: "#RRGGBB[AA]", or three or four whole numbers 0-255.
bool ToColor32(const Json& v, glm::u8vec4& out) {
    if (v.is_string()) {
        Color c;
        if (!ToColor(v, c))
            return false;
        // Rounding, not truncation, brings back the byte that was written: 0x80 became 128/255,
        // and times 255 that may land a hair under 128.
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<std::uint8_t>(std::lround(c[i] * 255.0f));
        return true;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        return false;
    glm::u8vec4 c(0, 0, 0, 255);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A number written as 1.0 is a float to the parser and is refused here. An unsigned value
        // beyond int64 turns negative when read as int64, so the test against 0 catches it.
        if (!v[i].is_number_integer() || v[i].get<std::int64_t>() < 0 ||
            v[i].get<std::int64_t>() > 255)
            return false;
        c[static_cast<int>(i)] = static_cast<std::uint8_t>(v[i].get<std::int64_t>());
    }
    out = c;
    return true;
}

// Three numbers are Euler degrees (engine::math::Euler), four a quaternion x, y, z, w.
bool ToRotation(const Json& v, Quaternion& out, std::string& why) {
    // The item count picks the form: ToVector<3> refuses four items before writing, so trying it
    // first cannot misread a quaternion.
    Vector3 e;
    if (ToVector<3>(v, e)) {
        out = math::Euler(e);
        return true;
    }
    Vector4 q;
    if (ToVector<4>(v, q)) {
        // Normalised in double: squares of large floats would overflow and leave a zero (or NaN)
        // rotation behind.
        const glm::dvec4 d(q);
        const double len = glm::length(d);
        // Written as a negated >= so that a NaN length fails too.
        if (!(len >= 1e-6) || !std::isfinite(len)) {
            why = "a quaternion of zero length";
            return false;
        }
        const glm::dvec4 n = d / len;
        // The constructor takes w first while the file has it last: [0, 0, 0, 2] normalises to w =
        // 1 and becomes Quaternion(1, 0, 0, 0), no rotation.
        out = Quaternion(static_cast<float>(n.w), static_cast<float>(n.x), static_cast<float>(n.y),
                         static_cast<float>(n.z));
        return true;
    }
    // ReadNumbers tells this failure from the zero-length one by the leading word "expected", so
    // keep that word first if the text changes.
    why = "expected [x, y, z] Euler degrees or a quaternion [x, y, z, w], got " +
          std::string(Describe(v));
    return false;
}

// Accepts whole numbers however they are spelled: 3, 3.0 and 3e2 pass, 2.5 and 3000000000 do not.
// `out` is untouched on failure.
bool ToInt32(const Json& v, std::int32_t& out) {
    // Must come before the signed case, because is_number_integer is also true for unsigned
    // values. Read as int64, 18446744073709551615 would turn into -1 and pass.
    if (v.is_number_unsigned()) {
        std::uint64_t u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT32_MAX))
            return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        std::int64_t i = v.get<std::int64_t>();
        if (i < INT32_MIN || i > INT32_MAX)
            return false;
        out = static_cast<std::int32_t>(i);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Both int32 limits are exact in a double, so these comparisons are precise and the cast
        // below stays in range.
        if (!std::isfinite(d) || d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
            return false;
        out = static_cast<std::int32_t>(d);
        return true;
    }
    return false;
}

// Stores the value in as many bytes as the enum has, since its real type is not known here.
// Casting to the unsigned type keeps the low bits, so -1 in a one-byte enum is stored as 0xFF, the
// same byte a signed -1 has.
void WriteEnum(void* dst, const EnumInfo& info, std::int64_t value) {
    switch (info.size) {
        case 1: {
            auto v = static_cast<std::uint8_t>(value);
            std::memcpy(dst, &v, 1);
            break;
        }
        case 2: {
            auto v = static_cast<std::uint16_t>(value);
            std::memcpy(dst, &v, 2);
            break;
        }
        case 4: {
            auto v = static_cast<std::uint32_t>(value);
            std::memcpy(dst, &v, 4);
            break;
        }
        default:
            std::memcpy(dst, &value, 8);
            break;
    }
}

// Drops the folders and the last extension: "items/sword.json" gives "sword".
std::string FileStem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// The key is held decoded, and the position is that of its opening quote.
struct DuplicateKey {
    std::string key;
    TextPosition position;  // of the second one
};

// A string literal of text that has parsed, as the parser reads it: "nHeal\u0074h" is nHealth.
std::string DecodedString(std::string_view literal) {
    // `literal` includes both quotes, so it must be at least two characters long.
    const std::string_view body = literal.substr(1, literal.size() - 2);
    // Text without a backslash is its own decoded form, which spares most keys a run of the
    // parser.
    if (body.find('\\') == std::string_view::npos)
        return std::string(body);
    // The false turns exceptions off: a literal that does not parse gives a discarded value, which
    // is not a string, and the raw body is returned instead.
    const Json decoded = Json::parse(literal, nullptr, false);
    return decoded.is_string() ? decoded.get<std::string>() : std::string(body);
}

// Scans JSON text that has parsed for an object holding one key twice, keys compared as the
// parser reads them (after their escapes).
std::optional<DuplicateKey> FindDuplicateKey(std::string_view text) {
    // Arrays get a scope too, with an unused key set, so that each closing bracket pops the scope
    // it belongs to and a string inside an array is not taken for a key.
    struct Scope {
        bool object;
        std::set<std::string, std::less<>> keys;
    };
    std::vector<Scope> scopes;
    TextPosition pos;
    std::size_t i = 0;
    // Every move of i goes through here, which keeps pos in step with it. Columns count bytes, so
    // a multi-byte character adds more than one.
    auto advance = [&](std::size_t to) {
        for (; i < to; ++i) {
            if (text[i] == '\n') {
                ++pos.line;
                pos.column = 1;
            } else {
                ++pos.column;
            }
        }
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            scopes.push_back({c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!scopes.empty())
                scopes.pop_back();
        } else if (c == '"') {
            const TextPosition at = pos;
            std::size_t end = i + 1;
            // A backslash skips the character after it, so an escaped quote does not end the
            // string. As the whole literal is consumed at once, brackets inside strings never
            // reach the scope handling.
            while (end < text.size() && text[end] != '"')
                end += text[end] == '\\' ? 2 : 1;
            end = std::min(end, text.size());  // a trailing backslash jumps past the end
            std::size_t next = end + 1;
            while (next < text.size() && (text[next] == ' ' || text[next] == '\t' ||
                                          text[next] == '\n' || text[next] == '\r'))
                ++next;
            // In an object, a string followed by a colon is a key; a string value is followed by a
            // comma or a closing brace.
            if (!scopes.empty() && scopes.back().object && next < text.size() &&
                text[next] == ':') {
                std::string key = DecodedString(text.substr(i, end + 1 - i));
                // insert copies the key, so it is still there to be moved into the result.
                if (!scopes.back().keys.insert(key).second)
                    return DuplicateKey{std::move(key), at};
            }
            // Steps past the closing quote and no further: the blanks after it go through the main
            // loop, so their newlines are counted.
            advance(std::min(end + 1, text.size()));
            continue;
        }
        advance(i + 1);
    }
    return std::nullopt;
}

}  // namespace

FileBuilder::FileBuilder(Engine& engine, AssetDatabase& assets, std::string file)
    : engine_(engine), assets_(assets), file_(std::move(file)) {}

// Returns false so that a caller can write `return Fail(...)`. The error is reset first, which
// clears line and column; a caller that knows them must set them after this call.
bool FileBuilder::Fail(std::string message) {
    error = {};
    error.file = file_;
    error.object = ObjectPath();
    error.field = field_;
    error.message = std::move(message);
    return false;
}

// Names joined from the root down, as in "Root/Arm/Hand"; empty until an object has been entered.
std::string FileBuilder::ObjectPath() const {
    std::string s;
    for (std::size_t i = 0; i < path_.size(); ++i) {
        if (i)
            s += '/';
        s += path_[i];
    }
    return s;
}

// On success kind_ is set and body_ points into doc_, so doc_ must stay unchanged while building
// goes on. Call it once per builder: kind_ is not reset here, and a second file would be refused
// as holding two kinds.
bool FileBuilder::Parse(std::string_view text) {
    // The JSON parser stops at a NUL as at the end of the text, which would pass what follows.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        // The + 1 turns the index into a count from 1, the way parse_error::byte counts.
        const TextPosition pos = PositionBeforeByte(text, nul + 1);
        Fail("malformed JSON: a NUL byte in the text");
        error.line = pos.line;
        error.column = pos.column;
        return false;
    }
    try {
        doc_ = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        const TextPosition pos = PositionBeforeByte(text, e.byte);  // where parsing stopped
        std::string what = e.what();
        std::size_t at = what.find("column");
        at = at == std::string::npos ? std::string::npos : what.find(": ", at);
        std::string detail = at == std::string::npos ? what : what.substr(at + 2);
        Fail("malformed JSON: " + detail);
        error.line = pos.line;
        error.column = pos.column;
        return false;
    } catch (const Json::exception& e) {
        // A number too large for a double is refused while parsing too, without a position.
        std::string what = e.what();
        // Cuts the "[json.exception...] " prefix, leaving the sentence after it.
        std::size_t at = what.find("] ");
        return Fail("malformed JSON: " + (at == std::string::npos ? what : what.substr(at + 2)));
    }
    // The parser keeps the last of two equal keys; an author meant one of them.
    if (const std::optional<DuplicateKey> dup = FindDuplicateKey(text)) {
        Fail("the key \"" + Shown(dup->key) + "\" appears twice in one object");
        error.line = dup->position.line;
        error.column = dup->position.column;
        return false;
    }
    if (!doc_.is_object())
        return Fail("expected an object with one of \"scene\", \"template\" or \"asset\"");
    // The first known key sets kind_, so a second one is caught by the test below, whichever two
    // they are. An empty object skips the loop and fails after it.
    for (auto it = doc_.begin(); it != doc_.end(); ++it) {
        Kind k = it.key() == "scene"      ? Kind::Scene
                 : it.key() == "template" ? Kind::Template
                 : it.key() == "asset"    ? Kind::Asset
                                          : Kind::None;
        if (k == Kind::None)
            return Fail("unknown key \"" + it.key() +
                        "\"; a content file holds one of \"scene\", \"template\" or \"asset\"");
        if (kind_ != Kind::None)
            return Fail("a content file holds only one of \"scene\", \"template\" or \"asset\"");
        kind_ = k;
        body_ = &it.value();
    }
    if (kind_ == Kind::None)
        return Fail("expected one of \"scene\", \"template\" or \"asset\"");
    // From here on the builders rely on the body's shape: a scene is an array, a template or asset
    // an object.
    if (kind_ == Kind::Scene && !body_->is_array()) {
        field_ = "scene";
        return Fail(std::string("expected an array of objects, got ") + Describe(*body_));
    }
    if (kind_ != Kind::Scene && !body_->is_object()) {
        field_ = kind_ == Kind::Template ? "template" : "asset";
        return Fail(std::string("expected an object, got ") + Describe(*body_));
    }
    return true;
}

// The number of BuildRoot calls to make. An asset has no roots, as BuildAsset handles it, and an
// empty scene gives 0 as well.
std::size_t FileBuilder::rootCount() const {
    if (kind_ == Kind::Scene)
        return body_->size();
    return kind_ == Kind::Template ? 1 : 0;
}

// The index must be below rootCount(); it is not checked here and is ignored for a template. After
// a false, do not go on to Resolve: the unfinished tree is destroyed, while pending_ and checks_
// may still point into it.
bool FileBuilder::BuildRoot(std::size_t index) {
    const Json& j = kind_ == Kind::Scene ? (*body_)[index] : *body_;
    std::unique_ptr<GameObject> go = BuildObject(j, 0);
    if (!go)
        return false;
    roots.push_back(std::move(go));
    return true;
}

// Builds an object and, by recursion, its children; null means failure with `error` set. The order
// is creation or cloning, own keys, id, components, children. On failure path_ is left as it was,
// since the whole load ends there.
std::unique_ptr<GameObject> FileBuilder::BuildObject(const Json& j, int depth) {
    field_.clear();
    if (!j.is_object()) {
        Fail(std::string("expected an object, got ") + Describe(j));
        return nullptr;
    }
    // Roots have depth 0, so kMaxObjectDepth levels are allowed. The limit also bounds the
    // recursion.
    if (depth >= kMaxObjectDepth) {
        Fail("objects nested more than " + std::to_string(kMaxObjectDepth) + " deep");
        return nullptr;
    }
    // The default also serves the error path of an instance without a "name"; the object itself
    // then keeps the name of its template.
    std::string name = "GameObject";
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) {
            field_ = "name";
            Fail(std::string("expected a string, got ") + Describe(*it));
            return nullptr;
        }
        name = it->get<std::string>();
    }
    // Pushed before the remaining steps so that their errors name this object and not its parent.
    path_.push_back(name);
    std::unique_ptr<GameObject> go;
    if (auto it = j.find("instance"); it != j.end()) {
        // A copy of a template, with this entry's keys applied on top.
        field_ = "instance";
        // rfind with position 0 tests the prefix without searching the rest of the string.
        const std::string* s = it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
        if (!s || s->rfind("asset:", 0) != 0) {
            Fail("expected \"asset:path\" of a template");
            return nullptr;
        }
        GameObject* tmpl = nullptr;
        Asset* data = nullptr;
        LoadError inner;
        // The 6 skips "asset:". A failure inside the other file becomes the message of this error,
        // so the report shows both this place and the cause.
        if (!assets_.Load(std::string_view(*s).substr(6), tmpl, data, inner)) {
            Fail(inner.ToString());
            return nullptr;
        }
        if (!tmpl) {
            Fail("\"" + s->substr(6) + "\" is a data asset, not a template");
            return nullptr;
        }
        // The loaded template itself must not be changed, as other references and instances may
        // use it; the keys below go to the copy.
        go = Engine::Clone(*tmpl);
        if (j.contains("name"))
            go->SetName(name);
    } else {
        go = std::make_unique<GameObject>(name);
    }
    if (!ApplyObjectKeys(j, *go))
        return nullptr;
    // A null component marks the object itself as the target, which Resolve tells apart by that
    // pointer. Raw pointers are fine here because moving the unique_ptr into its parent does not
    // move the object.
    if (!RegisterId(j, Target{go.get(), nullptr}))
        return nullptr;
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) {
            field_ = "components";
            Fail(std::string("expected an array of components, got ") + Describe(*it));
            return nullptr;
        }
        // Counts the components already there, such as those a clone brought, so error indexes
        // follow the object's own list: with two present, the entry's first one is reported as
        // components[2].
        const std::size_t first = go->components().size();
        for (std::size_t i = 0; i < it->size(); ++i)
            if (!BuildComponent((*it)[i], *go, first + i))
                return nullptr;
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            field_ = "children";
            Fail(std::string("expected an array of objects, got ") + Describe(*it));
            return nullptr;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            // Children are added beside those a clone already has; they are not matched with them
            // or put in their place.
            std::unique_ptr<GameObject> child = BuildObject((*it)[i], depth + 1);
            if (!child)
                return nullptr;
            go->AddChild(std::move(child));
        }
    }
    path_.pop_back();
    field_.clear();
    return go;
}

// Checks all keys before applying one. A key that is absent changes nothing, so an instance keeps
// the template's layer, tag, active state and transform. The remaining allowed keys are read by
// BuildObject.
bool FileBuilder::ApplyObjectKeys(const Json& j, GameObject& go) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!KeyAllowed(it.key(), {"name", "@id", "instance", "layer", "tag", "active", "transform",
                                   "components", "children"})) {
            field_ = it.key();
            return Fail("unknown key of an object");
        }
    }
    if (auto it = j.find("layer"); it != j.end()) {
        field_ = "layer";
        if (it->is_string()) {
            int layer = engine_.layers().NameToLayer(it->get_ref<const std::string&>());
            if (layer < 0)
                return Fail("unknown layer \"" + it->get<std::string>() + "\"");
            go.SetLayer(layer);
        } else {
            // The range 0-31 matches the 32 bits of a layer mask.
            std::int32_t layer = -1;
            if (!ToInt32(*it, layer) || layer < 0 || layer > 31)
                return Fail("expected a layer name or a number 0-31");
            go.SetLayer(layer);
        }
    }
    if (auto it = j.find("tag"); it != j.end()) {
        field_ = "tag";
        if (!it->is_string())
            return Fail(std::string("expected a string, got ") + Describe(*it));
        const std::string& tag = it->get_ref<const std::string&>();
        if (!engine_.layers().HasTag(tag))
            return Fail("unknown tag \"" + tag + "\" (tags are listed in layers.json)");
        go.SetTag(tag);
    }
    if (auto it = j.find("active"); it != j.end()) {
        field_ = "active";
        if (!it->is_boolean())
            return Fail(std::string("expected true or false, got ") + Describe(*it));
        go.SetActive(it->get<bool>());
    }
    if (auto it = j.find("transform"); it != j.end()) {
        field_ = "transform";
        if (!ReadTransform(*it, *go.transform()))
            return false;
    }
    field_.clear();
    return true;
}

// Sets just the parts that are given, in local space; the others keep their current value. field_
// becomes "transform.rotation" and the like before each part is read, so a failure names the part.
bool FileBuilder::ReadTransform(const Json& j, Transform& t) {
    if (!j.is_object())
        return Fail(std::string("expected an object, got ") + Describe(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        field_ = "transform." + it.key();
        if (it.key() == "position") {
            Vector3 p;
            if (!ToVector<3>(*it, p))
                return Fail(std::string("expected [x, y, z], got ") + Describe(*it));
            t.SetLocalPosition(p);
        } else if (it.key() == "rotation") {
            Quaternion q;
            std::string why;
            if (!ToRotation(*it, q, why))
                return Fail(why);
            t.SetLocalRotation(q);
        } else if (it.key() == "scale") {
            Vector3 s;
            // A single number scales all three axes alike: 2 means (2, 2, 2).
            float u;
            if (ToFloat(*it, u))
                s = Vector3(u);
            else if (!ToVector<3>(*it, s))
                return Fail(std::string("expected [x, y, z] or one number, got ") + Describe(*it));
            t.SetLocalScale(s);
        } else {
            return Fail("unknown key of a transform");
        }
    }
    return true;
}

// Records the optional "@id" of an object or component. Both kinds share one map for the whole
// file, so an id must be unique across all roots of a scene. The id is stored without a sign:
// "@id": "door" is referred to as "@door".
bool FileBuilder::RegisterId(const Json& j, Target target) {
    auto it = j.find("@id");
    if (it == j.end())
        return true;
    // A component arrives with its type name in field_, giving "Type.@id"; an object arrives with
    // it empty. The old value is put back on success; on failure Fail has already copied what it
    // needs.
    std::string saved = field_;
    field_ = saved.empty() ? "@id" : saved + ".@id";
    if (!it->is_string() || it->get_ref<const std::string&>().empty())
        return Fail("expected a non-empty string");
    if (!ids_.emplace(it->get<std::string>(), target).second)
        return Fail("\"" + it->get<std::string>() + "\" is already used in this file");
    field_ = saved;
    return true;
}

// The index serves error messages until the type is known; after that the type name takes its
// place. A failure leaves the component unattached, and it is freed on return.
bool FileBuilder::BuildComponent(const Json& j, GameObject& go, std::size_t index) {
    field_ = "components[" + std::to_string(index) + "]";
    if (!j.is_object())
        return Fail(std::string("expected a component object, got ") + Describe(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!KeyAllowed(it.key(), {"type", "@id", "enabled", "fields"}))
            return Fail("unknown key \"" + it.key() + "\" of a component");
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string())
        return Fail("a component needs \"type\": its registered name");
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* type = TypeInfo::Find(typeName);
    // The IsA test keeps out names that are registered but belong to a data asset, which the cast
    // to a component could not survive.
    if (!type || !type->IsA(Component::StaticType()))
        return Fail("unknown component type \"" + typeName + "\"");
    Component* made = type->create ? type->create() : nullptr;
    if (!made)
        return Fail("component type \"" + typeName + "\" cannot be made (abstract)");
    std::unique_ptr<Component> c(made);
    field_ = typeName;
    // c.get() stays valid for ids_, checks_ and pending slots after the move into the object
    // below, which hands over ownership and leaves the component where it is.
    if (!RegisterId(j, Target{&go, c.get()}))
        return false;
    if (auto it = j.find("enabled"); it != j.end()) {
        field_ = typeName + ".enabled";
        if (!it->is_boolean())
            return Fail(std::string("expected true or false, got ") + Describe(*it));
        c->SetEnabled(it->get<bool>());
    }
    if (auto it = j.find("fields"); it != j.end()) {
        field_ = typeName;
        if (!ReadFields(*it, *type, *c))
            return false;
    }
    // Asked once every reference of the file is resolved, "@id" ones too.
    checks_.push_back({c.get(), ObjectPath(), typeName});
    go.AttachComponent(std::move(c));
    field_.clear();
    return true;
}

// Shared by components and data assets. Fields that are not listed keep the value they got at
// construction. FindField also searches the base types, so inherited fields are set the same way.
bool FileBuilder::ReadFields(const Json& j, const TypeInfo& type, Object& owner) {
    const std::string prefix = type.name + ".";
    if (!j.is_object()) {
        field_ = prefix + "fields";
        return Fail(std::string("expected an object of fields, got ") + Describe(j));
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        field_ = prefix + it.key();
        const FieldInfo* f = FindField(type, it.key());
        if (!f)
            return Fail("unknown field of " + type.name);
        // The address must be that of the Object base: FieldInfo::address casts the void* back to
        // Object* before going down to the real type. A pointer to the derived type could differ
        // from it under multiple inheritance.
        if (!ReadValue(*it, *f->type, f->address(static_cast<void*>(&owner))))
            return false;
    }
    return true;
}

bool FileBuilder::Expected(const Json& v, const std::string& what) {
    return Fail("expected " + what + ", got " + Describe(v));
}

// A refused array of numbers names its wrong length or the item that spoils it.
bool FileBuilder::BadArray(const Json& v, const std::string& what, bool wholeNumbers) {
    if (!v.is_array())
        return Expected(v, what);
    // Repeats the test of the reader that refused the array, to find the first item at fault. For
    // a Vector3 given [1, "x", 3], field_ gains "[1]" and the message is "expected a number, got a
    // string".
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& e = v[i];
        float f = 0.0f;
        const bool fits = wholeNumbers ? e.is_number_integer() && e.get<std::int64_t>() >= 0 &&
                                             e.get<std::int64_t>() <= 255
                                       : ToFloat(e, f);
        if (fits)
            continue;
        // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on "[" + string.
        field_ += '[';
        field_ += std::to_string(i);
        field_ += ']';
        if (!e.is_number())
            return Fail(std::string("expected a number, got ") + Describe(e));
        return Fail(wholeNumbers ? "expected a whole number 0-255" : "out of range for a float");
    }
    // Every item fits, so the length must be what was refused: [1, 2] for a Vector3 ends as
    // "expected [x, y, z], got an array of 2".
    return Fail("expected " + what + ", got an array of " + std::to_string(v.size()));
}

// Picks the reader by kind. `dst` must point to a member of exactly the C++ type that `type` was
// made for, because the readers cast the void* without a check. The callbacks enumInfo, refSlot
// and record are set just for the kinds that use them here.
bool FileBuilder::ReadValue(const Json& v, const ValueType& type, void* dst) {
    switch (type.kind) {
        case FieldKind::Bool:
        case FieldKind::Int32:
        case FieldKind::Float:
        case FieldKind::Double:
        case FieldKind::String:
            return ReadScalar(v, type.kind, dst);
        case FieldKind::Enum:
            return ReadEnum(v, type.enumInfo(), dst);
        case FieldKind::Vector2:
        case FieldKind::Vector3:
        case FieldKind::Vector4:
        case FieldKind::Color:
        case FieldKind::Color32:
        case FieldKind::Quaternion:
            return ReadNumbers(v, type.kind, dst);
        case FieldKind::LayerMask:
            return ReadLayerMask(v, dst);
        case FieldKind::GameObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
        case FieldKind::AssetRef:
            return ReadRef(v, type, type.refSlot(dst));
        case FieldKind::Record:
            return ReadRecord(v, type.record(), dst);
        case FieldKind::List:
            return ReadList(v, type, dst);
    }
    return Fail("unsupported field");
}

// Failures distinguish a wrong sort of value from a number that does not fit: for an Int32, "5"
// gives "expected an integer, got a string" and 2.5 gives "not a 32-bit integer".
bool FileBuilder::ReadScalar(const Json& v, FieldKind kind, void* dst) {
    switch (kind) {
        case FieldKind::Bool:
            if (!v.is_boolean())
                return Expected(v, "true or false");
            *static_cast<bool*>(dst) = v.get<bool>();
            return true;
        case FieldKind::Int32:
            if (!ToInt32(v, *static_cast<std::int32_t*>(dst)))
                return v.is_number() ? Fail("not a 32-bit integer") : Expected(v, "an integer");
            return true;
        case FieldKind::Float:
            if (!ToFloat(v, *static_cast<float*>(dst)))
                return v.is_number() ? Fail("out of range for a float") : Expected(v, "a number");
            return true;
        case FieldKind::Double: {
            if (!v.is_number())
                return Expected(v, "a number");
            double d = v.get<double>();
            if (!std::isfinite(d))
                return Fail("out of range for a double");
            *static_cast<double*>(dst) = d;
            return true;
        }
        case FieldKind::String:
            if (!v.is_string())
                return Expected(v, "a string");
            *static_cast<std::string*>(dst) = v.get<std::string>();
            return true;
        default:
            return Fail("unsupported field");
    }
}

// Accepts a registered name, matched by case, or a registered number. A combination of flags
// passes only if it is listed itself: with 1 and 2 registered, 3 is refused. So is 2.0, which is a
// float.
bool FileBuilder::ReadEnum(const Json& v, const EnumInfo& info, void* dst) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // names and values run in parallel, both made from the one list given to PL_ENUM, so index
        // i means the same entry in each.
        for (std::size_t i = 0; i < info.names.size(); ++i)
            if (info.names[i] == s) {
                WriteEnum(dst, info, info.values[i]);
                return true;
            }
        return Fail("\"" + s + "\" is not a value of " + info.name);
    }
    if (v.is_number_integer()) {
        // Unsigned values beyond int64 cannot name a value anyway.
        if (v.is_number_unsigned() &&
            v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return Fail("not a value of " + info.name);
        std::int64_t n = v.get<std::int64_t>();
        for (std::int64_t value : info.values)
            if (value == n) {
                WriteEnum(dst, info, n);
                return true;
            }
        return Fail(std::to_string(n) + " is not a value of " + info.name);
    }
    return Expected(v, "a name or number of " + info.name);
}

// Vectors, colours and rotations: fixed arrays of numbers (or a colour's "#RRGGBB[AA]").
bool FileBuilder::ReadNumbers(const Json& v, FieldKind kind, void* dst) {
    // BadArray returns false on every path, so in `read || BadArray` it runs after a failed read
    // and supplies the message without changing the result.
    switch (kind) {
        case FieldKind::Vector2:
            return ToVector<2>(v, *static_cast<Vector2*>(dst)) || BadArray(v, "[x, y]", false);
        case FieldKind::Vector3:
            return ToVector<3>(v, *static_cast<Vector3*>(dst)) || BadArray(v, "[x, y, z]", false);
        case FieldKind::Vector4:
            return ToVector<4>(v, *static_cast<Vector4*>(dst)) ||
                   BadArray(v, "[x, y, z, w]", false);
        case FieldKind::Color:
            return ToColor(v, *static_cast<Color*>(dst)) ||
                   BadArray(v, "[r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\"", false);
        case FieldKind::Color32:
            return ToColor32(v, *static_cast<glm::u8vec4*>(dst)) ||
                   BadArray(v, "[r, g, b], [r, g, b, a] (0-255) or \"#RRGGBB[AA]\"", true);
        case FieldKind::Quaternion: {
            std::string why;
            if (ToRotation(v, *static_cast<Quaternion*>(dst), why))
                return true;
            // A refusal starting with "expected" is about shape, and for an array BadArray can
            // name the item or length. A zero-length quaternion has sound items, so its own reason
            // is kept.
            return v.is_array() && why.rfind("expected", 0) == 0
                       ? BadArray(v, "[x, y, z] Euler degrees or a quaternion [x, y, z, w]", false)
                       : Fail(why);
        }
        default:
            return Fail("unsupported field");
    }
}

// Sets one bit per named layer: layers 0 and 3 give 1 | 8 = 9. An empty list gives 0, and a
// repeated name changes nothing.
bool FileBuilder::ReadLayerMask(const Json& v, void* dst) {
    if (!v.is_array())
        return Expected(v, "a list of layer names");
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& e = v[i];
        if (!e.is_string())
            return Fail("expected a list of layer names, item " + std::to_string(i) + " is " +
                        Describe(e));
        int layer = engine_.layers().NameToLayer(e.get_ref<const std::string&>());
        if (layer < 0)
            return Fail("unknown layer \"" + e.get<std::string>() + "\"");
        mask |= 1u << layer;
    }
    // Written after all names are accepted, and by memcpy because the member may be an int32 or a
    // uint32.
    std::memcpy(dst, &mask, sizeof mask);
    return true;
}

// Fields missing from the object keep their present value. A record is addressed directly, without
// the Object cast that components and assets need.
bool FileBuilder::ReadRecord(const Json& v, const RecordInfo& rec, void* dst) {
    if (!v.is_object())
        return Expected(v, "an object of " + rec.name + " fields");
    // field_ grows and shrinks like a stack: each turn cuts it back to this length before adding
    // its key, so "T.a" becomes "T.a.x", then "T.a.y". After a failure it stays long, as Fail has
    // already copied it.
    const std::size_t keep = field_.size();
    for (auto it = v.begin(); it != v.end(); ++it) {
        field_.resize(keep);
        field_ += "." + it.key();
        const FieldInfo* f = FindField(rec, it.key());
        if (!f)
            return Fail("unknown field of " + rec.name);
        if (!ReadValue(*it, *f->type, f->address(dst)))
            return false;
    }
    field_.resize(keep);
    return true;
}

bool FileBuilder::ReadList(const Json& v, const ValueType& type, void* dst) {
    if (!v.is_array())
        return Expected(v, "a list");
    // Sized once, before any item is read, because pending_ may keep pointers to references inside
    // the items and a later resize could move them. The file's length replaces the default one,
    // and an empty list clears it. Items kept from a default list retain the record fields the
    // file does not mention.
    type.resize(dst, v.size());
    const std::size_t keep = field_.size();
    for (std::size_t i = 0; i < v.size(); ++i) {
        field_.resize(keep);
        // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on "[" + string.
        field_ += '[';
        field_ += std::to_string(i);
        field_ += ']';
        if (!ReadValue(v[i], *type.element, type.at(dst, i)))
            return false;
    }
    field_.resize(keep);
    return true;
}

// Null clears the reference, an asset path is loaded at once, and an "@id" waits for Resolve. A
// lone "@" names nothing and falls through to the error.
bool FileBuilder::ReadRef(const Json& v, const ValueType& type, ObjectId* slot) {
    if (v.is_null()) {
        *slot = {};
        return true;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s.size() > 1 && s[0] == '@') {
            if (type.kind == FieldKind::AssetRef)
                return Fail("\"" + s + "\" names an object of this file; " +
                            DescribeValueType(type) + " needs \"asset:path\"");
            // The object path and field are copied because path_ and field_ will have moved on
            // when Resolve runs. The slot must stay where it is until then; the type record is a
            // static and outlives the builder.
            pending_.push_back({slot, &type, s.substr(1), ObjectPath(), field_});
            return true;
        }
        if (s.rfind("asset:", 0) == 0)
            return ReadAssetRef(std::string_view(s).substr(6), type, slot);
    }
    return Fail("expected null, \"@id\" or \"asset:path\", got " +
                (v.is_string() ? "\"" + v.get<std::string>() + "\"" : std::string(Describe(v))));
}

// `path` comes without its "asset:" prefix. The slot gets the id of the loaded template or asset
// itself, not of a copy as an "instance" would make.
bool FileBuilder::ReadAssetRef(std::string_view path, const ValueType& type, ObjectId* slot) {
    GameObject* tmpl = nullptr;
    Asset* data = nullptr;
    LoadError inner;
    if (!assets_.Load(path, tmpl, data, inner))
        return Fail(inner.ToString());
    const std::string quoted = "\"asset:" + std::string(path) + "\"";
    switch (type.kind) {
        case FieldKind::GameObjectRef:
            if (!tmpl)
                return Fail(quoted + " is a data asset; " + DescribeValueType(type) +
                            " needs a template");
            *slot = tmpl->id();
            return true;
        case FieldKind::TransformRef:
            if (!tmpl)
                return Fail(quoted + " is a data asset; " + DescribeValueType(type) +
                            " needs a template");
            *slot = tmpl->transform()->id();
            return true;
        case FieldKind::ComponentRef: {
            if (!tmpl)
                return Fail(quoted + " is a data asset; " + DescribeValueType(type) +
                            " needs a template");
            // Only the template's root is searched; a component on one of its children cannot be
            // reached this way.
            Component* c = tmpl->GetComponent(type.target());
            if (!c)
                return Fail("the template " + quoted + " has no " + type.target().name +
                            " on its root");
            *slot = c->id();
            return true;
        }
        // ReadRef is called for the four reference kinds, so what is left here is AssetRef. A type
        // derived from the wanted one passes the IsA test.
        default:
            if (!data)
                return Fail(quoted + " is a template; " + DescribeValueType(type) +
                            " needs a data asset");
            if (!data->GetType().IsA(type.target()))
                return Fail(quoted + " is a " + data->GetType().name + ", not a " +
                            type.target().name);
            *slot = data->id();
            return true;
    }
}

// Needs a Parse that found an "asset". Resolve must follow here too: an asset file registers no
// ids, so an "@id" given to an object or component reference is refused there, not while the
// fields are read.
bool FileBuilder::BuildAsset() {
    const Json& j = *body_;
    // One path entry stands for the asset in messages: the file's stem at first, then the "name"
    // if there is one.
    path_.assign(1, FileStem(file_));
    field_ = "asset";
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!KeyAllowed(it.key(), {"type", "name", "fields"}))
            return Fail("unknown key \"" + it.key() + "\" of an asset");
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string())
        return Fail("an asset needs \"type\": its registered name");
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* type = TypeInfo::Find(typeName);
    if (!type || !type->IsA(Asset::StaticType()))
        return Fail("unknown asset type \"" + typeName + "\"");
    std::unique_ptr<Asset> made(Asset::Create(*type));
    if (!made)
        return Fail("asset type \"" + typeName + "\" cannot be made (abstract)");
    made->SetPath(file_);
    // The default name, replaced below when the file gives its own.
    made->SetName(FileStem(file_));
    if (auto it = j.find("name"); it != j.end()) {
        field_ = "name";
        if (!it->is_string())
            return Fail(std::string("expected a string, got ") + Describe(*it));
        made->SetName(it->get<std::string>());
        path_.assign(1, made->name());
    }
    if (auto it = j.find("fields"); it != j.end())
        if (!ReadFields(*it, *type, *made))
            return false;
    field_.clear();
    asset = std::move(made);
    return true;
}

// Call it after all roots, or the asset, are built and while they are still alive, since it writes
// through the kept slots. References are linked first, then the components are checked, so a check
// can look at any of its references. Slots written before a failure stay written.
bool FileBuilder::Resolve() {
    for (const PendingRef& p : pending_) {
        // Takes the place from the pending entry rather than through Fail, which would report
        // where building stopped.
        auto fail = [&](const std::string& message) {
            error = {};
            error.file = file_;
            error.object = p.object;
            error.field = p.field;
            error.message = message;
            return false;
        };
        auto it = ids_.find(p.id);
        if (it == ids_.end())
            return fail("no object or component has \"@id\": \"" + p.id + "\" in this file");
        const Target& t = it->second;
        const std::string wanted = DescribeValueType(*p.type);
        switch (p.type->kind) {
            case FieldKind::GameObjectRef:
                if (t.component)
                    return fail("\"@" + p.id + "\" is a " + t.component->GetType().name +
                                " component; " + wanted + " needs an object");
                *p.slot = t.object->id();
                break;
            case FieldKind::TransformRef:
                if (t.component)
                    return fail("\"@" + p.id + "\" is a " + t.component->GetType().name +
                                " component; " + wanted + " needs an object");
                *p.slot = t.object->transform()->id();
                break;
            case FieldKind::ComponentRef: {
                const TypeInfo& want = p.type->target();
                if (t.component) {
                    if (!t.component->GetType().IsA(want))
                        return fail("\"@" + p.id + "\" is a " + t.component->GetType().name +
                                    ", not a " + want.name);
                    *p.slot = t.component->id();
                } else {
                    // An "@id" of an object also serves a component reference: the object's
                    // component of the wanted type is used, and having none is an error.
                    Component* c = t.object->GetComponent(want);
                    if (!c)
                        return fail("\"@" + p.id + "\" names the object " + t.object->name() +
                                    ", which has no " + want.name);
                    *p.slot = c->id();
                }
                break;
            }
            // An asset reference with an "@id" was already turned down by ReadRef, so this guards
            // against a kind that should not be waiting here.
            default:
                return fail("\"@" + p.id + "\" cannot be the target of " + wanted);
        }
    }
    pending_.clear();
    for (const PendingCheck& check : checks_) {
        std::string badField;
        std::string why;
        if (!check.component->CheckAuthored(badField, why)) {
            error = {};
            error.file = file_;
            error.object = check.object;
            // Joins the field named by the check to the component's type, the same form that
            // ReadFields reports.
            error.field = check.type + "." + badField;
            error.message = why;
            return false;
        }
    }
    checks_.clear();
    return true;
}

}  // namespace engine::detail
