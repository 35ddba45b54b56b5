// A short session in a real window on a virtual X display (Xvfb): boot, tap play, lose and
// regain focus, resume from the pause screen, pause again and leave for the main screen, open and close the
// settings, then close the window the way a window manager asks. The program must exit 0 with
// the stored progress intact and the setting kept, and the window must show a picture.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "engine/prefs/prefs.h"
#include "paintline_paths.h"
#include "sturdiness/child_process.h"
#include "sturdiness/store_probe.h"
#include "support/run_program.h"

namespace {

using sturdiness::ChildProcess;
using testing_support::MakeTempDir;
using testing_support::ScopedEnv;
using testing_support::WriteFile;
using Clock = std::chrono::steady_clock;

std::string FindXvfb() {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (access(p, X_OK) == 0)
            return p;
    return {};
}

// A display number nobody uses: no socket and no lock file.
int FreeDisplay() {
    for (int n = 90; n < 190; ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        if (!std::filesystem::exists(lock) && !std::filesystem::exists(sock))
            return n;
    }
    return -1;
}

int CountLines(const std::string& path, const std::string& name) {
    std::ifstream in(path);
    std::string time, word;
    int n = 0;
    while (in >> time >> word)
        n += word == name ? 1 : 0;
    return n;
}

Window FindWindow(Display* d, Window w, const std::string& title) {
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
        for (unsigned int i = 0; i < n && !found; ++i)
            found = FindWindow(d, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

// Distinct colours on a grid over the window's picture.
std::size_t DistinctColours(Display* d, Window w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a) || a.width <= 0 || a.height <= 0)
        return 0;
    XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!img)
        return 0;
    std::set<unsigned long> colours;
    for (int y = 0; y < a.height; y += 8)
        for (int x = 0; x < a.width; x += 8)
            colours.insert(XGetPixel(img, x, y));
    XDestroyImage(img);
    return colours.size();
}

void RequestClose(Display* d, Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
}

TEST(WindowSmoke, PlayPauseResumeSettingsAndCloseInARealWindow) {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap installs the xvfb package); "
                        "the windowed smoke test cannot run";
    const int n = FreeDisplay();
    ASSERT_GE(n, 0) << "no free X display number in :90..:189";
    const std::string display = ":" + std::to_string(n);
    const std::string dir = MakeTempDir("paintline-window");
    ChildProcess server(xvfb, {display, "-screen", "0", "720x1080x24", "-nolisten", "tcp"},
                        dir + "/xvfb.out", dir + "/xvfb.err");
    ASSERT_TRUE(server.started());
    Display* x = nullptr;
    for (auto until = Clock::now() + std::chrono::seconds(15); !x && Clock::now() < until;) {
        x = XOpenDisplay(display.c_str());
        if (!x)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(x || server.Running()) << "Xvfb ended: " << sturdiness::ReadBytes(dir + "/xvfb.err");
    }
    ASSERT_NE(x, nullptr) << "Xvfb did not come up on " << display;

    const std::filesystem::path data = dir + "/data";
    sturdiness::SeedProgress(data);
    WriteFile(dir + "/session.txt",
              "3.6 tap @ButtonPlay\n"
              "4.0 down 270 700\n"
              "5.0 up\n"
              "5.2 pause\n"
              "5.8 resume\n"
              "6.2 tap @ButtonResume\n"
              "6.8 tap @ButtonPause\n"
              "7.2 tap @ButtonHome\n"
              "7.6 tap @ButtonSettings\n"
              "8.2 tap @ButtonHaptics\n"
              "8.8 tap @ButtonSettingsClose\n"
              "300 up\n");  // keeps the run going until the window is closed
    const std::string sounds = dir + "/sounds.txt";
    ChildProcess game = [&]() -> ChildProcess {
        ScopedEnv d("DISPLAY", display);
        ScopedEnv v("SDL_VIDEODRIVER", std::nullopt);
        ScopedEnv a("SDL_AUDIODRIVER", std::string("disk"));
        ScopedEnv f("SDL_DISKAUDIOFILE", dir + "/audio.raw");
        return ChildProcess(PAINTLINE_APP,
                            {"--data-dir", data.string(), "--input-script", dir + "/session.txt",
                             "--sound-log", sounds, "--log-level", "warning"},
                            dir + "/game.out", dir + "/game.err");
    }();
    ASSERT_TRUE(game.started());
    const auto log = [&] {
        return "game stderr:\n" + sturdiness::ReadBytes(dir + "/game.err") + "\nsounds:\n" +
               sturdiness::ReadBytes(sounds);
    };

    // Seven taps: play, resume, pause, home, settings, haptics, close.
    bool done = false;
    for (auto until = Clock::now() + std::chrono::seconds(120); Clock::now() < until;) {
        if (CountLines(sounds, "tap") >= 7) {
            done = true;
            break;
        }
        ASSERT_TRUE(game.Running()) << "the game ended early, status " << game.Wait() << "\n"
                                    << log();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(done) << "the session did not get through its taps\n" << log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the settings fade out

    const Window w = FindWindow(x, DefaultRootWindow(x), "Paintline");
    ASSERT_NE(w, 0u) << "no window named Paintline on " << display;
    EXPECT_GE(DistinctColours(x, w), 8u) << "the window shows a blank picture";
    RequestClose(x, w);

    bool ended = false;
    for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
        if (!game.Running()) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XCloseDisplay(x);
    server.Signal(SIGTERM);
    server.Wait();
    ASSERT_TRUE(ended) << "closing the window did not end the game\n" << log();
    EXPECT_EQ(game.Wait(), 0) << log();

    sturdiness::ExpectProgressKept(data);
    sturdiness::StoreProbe store(data / "prefs.db");
    EXPECT_EQ(store.Int("Settings_Haptics"), 0);
    EXPECT_EQ(CountLines(sounds, "ambient"), 1) << log();
}

}  // namespace
