/*
 * Looks up registered fields by name, names value types for messages and splits the text of an
 * enum list. The loader uses the lookups to find the member behind a JSON key, and MakeEnumInfo
 * pairs the split names with the enum's values by position.
 */
#include "engine/content/fields.h"

namespace engine {

// The record is never freed here; the field list it is added to keeps the pointer.
FieldInfo* NewField(const char* name) {
    auto* f = new FieldInfo();
    f->name = name;
    return f;
}

const FieldInfo* FindField(const TypeInfo& type, std::string_view name) {
    // Goes from the type itself up to its bases, so a derived field hides a base field of the same
    // name.
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const FieldInfo* f : t->fields)
            if (f->name == name)
                return f;
    return nullptr;
}

const FieldInfo* FindField(const RecordInfo& record, std::string_view name) {
    for (const FieldInfo* f : record.fields)
        if (f->name == name)
            return f;
    return nullptr;
}

std::string DescribeValueType(const ValueType& type) {
    switch (type.kind) {
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Int32:
            return "int32";
        case FieldKind::Float:
            return "float";
        case FieldKind::Double:
            return "double";
        case FieldKind::String:
            return "string";
        case FieldKind::Enum:
            return "enum " + type.enumInfo().name;
        case FieldKind::Vector2:
            return "Vector2";
        case FieldKind::Vector3:
            return "Vector3";
        case FieldKind::Vector4:
            return "Vector4";
        case FieldKind::Quaternion:
            return "Quaternion";
        case FieldKind::Color:
            return "Color";
        case FieldKind::Color32:
            return "Color32";
        case FieldKind::LayerMask:
            return "LayerMask";
        case FieldKind::GameObjectRef:
            return "Ref<GameObject>";
        case FieldKind::TransformRef:
            return "Ref<Transform>";
        case FieldKind::ComponentRef:
        case FieldKind::AssetRef:
            return "Ref<" + type.target().name + ">";
        case FieldKind::Record:
            return "record " + type.record().name;
        case FieldKind::List:
            return "list of " + DescribeValueType(*type.element);
    }
    return "value";
}

namespace detail {

// Cuts at commas, drops anything from '=' on and trims spaces and newlines: "A, B = 3" gives "A"
// and "B". Empty text gives no names, and a trailing comma adds none.
std::vector<std::string> SplitEnumNames(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        // Without a comma, find returns npos and substr takes all that is left.
        std::string_view part = text.substr(0, comma);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\n'))
            part.remove_prefix(1);
        std::size_t eq = part.find('=');
        if (eq != std::string_view::npos)
            part = part.substr(0, eq);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\n'))
            part.remove_suffix(1);
        out.emplace_back(part);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace detail
}  // namespace engine
