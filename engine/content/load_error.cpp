#include "engine/content/load_error.h"

namespace engine {

std::string LoadError::ToString() const {
    std::string s = file.empty() ? std::string("<content>") : file;
    if (line > 0) {
        s += ':';
        s += std::to_string(line);
        s += ':';
        s += std::to_string(column);
    }
    s += ": ";
    if (!object.empty())
        s += object + ": ";
    if (!field.empty())
        s += field + ": ";
    s += message;
    return s;
}

}  // namespace engine
