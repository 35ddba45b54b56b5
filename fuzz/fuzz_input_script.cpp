// Feeds bytes to the input-script parser: any text must end in a script or a clean refusal that
// names a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::InputScript script;
    std::string error;
    if (engine::InputScript::Parse(text, "fuzz.txt", script, error)) {
        if (!error.empty())
            std::abort();  // success says nothing
    } else if (error.rfind("fuzz.txt:", 0) != 0) {
        std::abort();  // a refusal must name the file and line
    }
    return 0;
}
