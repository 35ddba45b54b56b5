#pragma once
// What the smoke test asks of an X server, kept away from Xlib's macros (which clash with
// GoogleTest's names).
#include <cstddef>
#include <memory>
#include <string>

namespace window_test {

class XDisplay {
public:
    // Null while nothing answers on `name` (":93").
    static std::unique_ptr<XDisplay> Open(const std::string& name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // The first window with this title, or 0.
    unsigned long FindWindow(const std::string& title) const;
    // Distinct colours on an 8-pixel grid over the window's picture (0 when it cannot be read).
    std::size_t DistinctColours(unsigned long window) const;
    // Asks the window to close the way a window manager does (WM_DELETE_WINDOW).
    void RequestClose(unsigned long window) const;

private:
    explicit XDisplay(void* display) : display_(display) {}
    void* display_;
};

}  // namespace window_test
