#pragma once
// What is wrong with a content file, and where.
#include <string>

namespace engine {

struct LoadError {
    std::string file;     // path in the content folder, or the name a text was given under
    std::string object;   // object path in the file, "Level/Towers/Tower2"; empty for the file
    std::string field;    // "layer", "transform.position", "Test.Mover.aPoints[2].x", ...
    std::string message;  // what is wrong
    int line = 0;         // malformed JSON only
    int column = 0;

    bool empty() const { return message.empty(); }
    // "file:line:column: message" or "file: object: field: message", parts left out when empty.
    std::string ToString() const;
};

}  // namespace engine
