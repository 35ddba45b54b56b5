/*
 * Gives a test its view of an X server: it finds a window by title, samples its pixels and sends
 * it a close request. The connection is kept as a void pointer and cast back by D, so callers need
 * no Xlib types. FindWindow supplies the id that the other two calls take, so check it for 0
 * first.
 */
#include "window/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>

namespace window_test {

namespace {

Display* D(void* p) {
    return static_cast<Display*>(p);
}

// Depth first: a window is tested before its children, and the title must match exactly.
Window Find(Display* d, Window w, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const bool match = title == name;
        XFree(name);
        if (match)
            return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        // Stops at the first match by condition, not by return, so the child list is still freed.
        for (unsigned int i = 0; i < n && !found; ++i)
            found = Find(d, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

}  // namespace

std::unique_ptr<XDisplay> XDisplay::Open(const std::string& name) {
    Display* d = XOpenDisplay(name.c_str());
    // The constructor is private, so std::make_unique could not reach it.
    return d ? std::unique_ptr<XDisplay>(new XDisplay(d)) : nullptr;
}

XDisplay::~XDisplay() {
    XCloseDisplay(D(display_));
}

unsigned long XDisplay::FindWindow(const std::string& title) const {
    return Find(D(display_), DefaultRootWindow(D(display_)), title);
}

std::size_t XDisplay::DistinctColours(unsigned long window) const {
    Display* d = D(display_);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, window, &a) || a.width <= 0 || a.height <= 0)
        return 0;
    XImage* img = XGetImage(d, window, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!img)
        return 0;
    std::set<unsigned long> colours;
    // A 20x10 window is sampled at x 0, 8, 16 and y 0, 8: six pixels.
    for (int y = 0; y < a.height; y += 8)
        for (int x = 0; x < a.width; x += 8)
            colours.insert(XGetPixel(img, x, y));
    XDestroyImage(img);
    return colours.size();
}

void XDisplay::RequestClose(unsigned long window) const {
    Display* d = D(display_);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window.
    XSendEvent(d, window, False, NoEventMask, &ev);
    // XSendEvent only queues the request; without a flush it could sit in the buffer.
    XFlush(d);
}

}  // namespace window_test
