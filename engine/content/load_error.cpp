/*
 * Joins the known parts of a load error into one printable line.
 */
#include "engine/content/load_error.h"

#include "engine/core/text_escape.h"

namespace engine {

std::string LoadError::ToString() const {
    std::string s = file.empty() ? std::string("<content>") : Shown(file);
    if (line > 0) {
        s += ':';
        s += std::to_string(line);
        s += ':';
        s += std::to_string(column);
    }
    s += ": ";
    if (!object.empty())
        s += Shown(object) + ": ";
    if (!field.empty())
        s += Shown(field) + ": ";
    s += EscapeControls(message);
    return s;
}

}  // namespace engine
