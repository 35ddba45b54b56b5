// 3D labels in real frames: the first levels played by the bot and drawn in-process by the GL
// backend whenever a label is near enough to read. Each label's text pixels are found by its
// colour inside its screen rectangle, and must stand at least 3:1 (relative luminance contrast)
// against the pixels around them there, whatever ground, road or tower is behind the label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/gl/gl_backend.h"
#include "engine/platform/window.h"
#include "engine/render/bounds.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/text_mesh.h"
#include "render_game/offscreen_window.h"
#include "support/run_program.h"

using engine::Color;
using engine::Vector3;

namespace {

// The suite plays the game once, in SetUpTestSuite, and the test body only reads the results left
// in the static map seen_. A drawn frame goes through AnyReadable, StepFrame, ReadPixels and
// Measure: the first decides whether drawing is worth it, the last turns the pixels into a
// contrast figure per label and keeps the lowest. Labels are gathered again after the step, since
// stepping may move or destroy what the first pass found. A setup that stops early leaves ready_
// false, which SetUp turns into a failure.
void CollectLabels(const engine::GameObject& go, std::vector<engine::TextMesh*>& out) {
    if (!go.activeInHierarchy())
        return;
    if (auto* t = go.GetComponent<engine::TextMesh>(); t && t->enabled() && !t->text.empty())
        out.push_back(t);
    for (const auto& child : go.children())
        CollectLabels(*child, out);
}

// Whole pixels, both corners inclusive, with y counted up from the bottom edge; Measure flips y
// when it reads the pixel buffer.
struct ScreenRect {
    int x0, y0, x1, y1;
};

// The label's bounds on screen, when all of them lie in front of the camera and on screen.
bool LabelRect(const engine::Camera& cam, const engine::TextMesh& label, int w, int h,
               ScreenRect& out) {
    const engine::Bounds b = label.bounds();
    // The box starts inside out, so the first projected corner replaces all four values.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // The low three bits of i choose min or max for x, y and z: i = 5 (binary 101) is max x, min
    // y, max z. All eight corners are needed, as any of them can be the outermost one once
    // projected.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                             i & 4 ? b.max().z : b.min().z);
        const Vector3 s = cam.WorldToScreenPoint(corner);
        if (s.z <= 0.0f)
            return false;
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    // Labels partly off screen are dropped, so Measure can read any pixel of the rectangle without
    // clamping. With w = 1080, x1 = 1079.6 passes and truncates to column 1079.
    if (x0 < 0 || y0 < 0 || x1 >= w || y1 >= h)
        return false;
    out = {int(x0), int(y0), int(x1), int(y1)};
    return true;
}

// Works on each channel by itself, so the result may be a colour that no single pixel has. Needs
// at least one pixel; with an even count it takes the upper middle value, index 2 of 4.
Color Median(std::vector<Color>& px) {
    Color m(1.0f);
    for (int c = 0; c < 3; ++c) {
        std::vector<float> v;
        v.reserve(px.size());
        for (const Color& p : px)
            v.push_back(p[c]);
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        m[c] = v[v.size() / 2];
    }
    return m;
}

// worst starts above 21, the highest contrast ratio two colours can have, so the first measured
// frame replaces it. text and around are the medians from that same worst frame.
struct Measured {
    int frames = 0;
    float worst = 100.0f;
    Color text{0.0f}, around{0.0f};
};

class LabelContrast : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Opened before the backend is created, because GL calls need the context that comes with
        // the window.
        window_ = render_game::OpenOffscreenWindow(error_).release();
        if (!window_)
            return;
        app::Options o;
        o.autoplay = true;
        o.levels = kLevels;
        o.seed = 1;
        o.logLevel = "off";
        o.dataDir = testing_support::MakeTempDir("label_contrast");
        game_ = new app::HeadlessGame(o);
        if (!game_->Start())
            return;
        engine::Engine& eng = game_->engine();
        auto backend = engine::GlBackend::Create({}, error_);
        if (!backend)
            return;
        // Kept because SetBackend below takes the ownership, while the loop still has to switch
        // drawing and read pixels.
        engine::GlBackend* gl = backend.get();
        // The window is only 64 by 64, so frames go to a target of the engine's screen size. Label
        // rectangles and the pixels read back then share one coordinate range.
        if (!gl->RenderOffscreen(eng.screenWidth(), eng.screenHeight()))
            return;
        engine::RenderWorld::Of(eng).SetBackend(std::move(backend));
        ready_ = true;

        // Only frames with a label near enough to read are drawn: software rendering is slow.
        gl->SetDrawing(false);
        const int w = eng.screenWidth(), h = eng.screenHeight();
        std::vector<engine::TextMesh*> labels;
        std::vector<std::uint8_t> pixels;
        // The bound is 28800 frames for two levels, four minutes each at 60 frames a second, so a
        // bot that gets stuck cannot keep the loop running.
        for (int frame = 0; frame < 60 * 60 * 4 * kLevels && !game_->done(); ++frame) {
            // The modulo comes first, so five frames out of six skip the walk over the scene.
            const bool draw = frame % kEvery == 0 && AnyReadable(eng, labels, w, h);
            gl->SetDrawing(draw);
            game_->StepFrame();
            if (!draw)
                continue;
            int pw = 0, ph = 0;
            // A buffer of another size would break the row arithmetic in Measure, so such a frame
            // is left out.
            if (!gl->ReadPixels(pixels, pw, ph) || pw != w || ph != h)
                continue;
            Measure(eng, labels, pixels, w, h);
        }
    }
    // The game goes before the window, because the GL backend handed to its engine may need the
    // window's context while it is freed. Deleting null does nothing, so this also works after a
    // setup that stopped early.
    static void TearDownTestSuite() {
        delete game_;
        game_ = nullptr;
        delete window_;
        window_ = nullptr;
    }

    static bool AnyReadable(engine::Engine& eng, std::vector<engine::TextMesh*>& labels, int w,
                            int h) {
        const engine::Camera* cam = engine::RenderWorld::Of(eng).mainCamera();
        if (!cam)
            return false;
        labels.clear();
        for (const auto& root : eng.roots())
            CollectLabels(*root, labels);
        ScreenRect r;
        return std::any_of(labels.begin(), labels.end(), [&](engine::TextMesh* t) {
            return LabelRect(*cam, *t, w, h, r) && r.y1 - r.y0 >= kMinHeight;
        });
    }

    static void Measure(engine::Engine& eng, std::vector<engine::TextMesh*>& labels,
                        const std::vector<std::uint8_t>& pixels, int w, int h) {
        const engine::Camera* cam = engine::RenderWorld::Of(eng).mainCamera();
        labels.clear();
        for (const auto& root : eng.roots())
            CollectLabels(*root, labels);
        for (engine::TextMesh* t : labels) {
            ScreenRect r;
            if (!LabelRect(*cam, *t, w, h, r) || r.y1 - r.y0 < kMinHeight)
                continue;
            auto at = [&](int x, int y) {
                // Rows in the buffer run from the top and a pixel takes four bytes: with h = 100,
                // y = 0 is row 99.
                const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
                return Color(pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f,
                             1.0f);
            };
            auto distance = [&](const Color& c) {
                return glm::length(Vector3(c) - Vector3(t->color));
            };
            // The glyphs' own box: the bounds are an estimate a little wider than the text.
            ScreenRect g{r.x1, r.y1, r.x0, r.y0};
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x)
                    if (distance(at(x, y)) < kTextTolerance)
                        g = {std::min(g.x0, x), std::min(g.y0, y), std::max(g.x1, x),
                             std::max(g.y1, y)};
            // g started with its corners swapped and is still inside out when no pixel came near
            // the label's colour.
            if (g.x1 < g.x0)
                continue;
            std::vector<Color> text, around;
            // The margin of two pixels brings in background even where glyphs fill their box; the
            // clamps keep it inside the buffer.
            for (int y = std::max(0, g.y0 - 2); y <= std::min(h - 1, g.y1 + 2); ++y)
                for (int x = std::max(0, g.x0 - 2); x <= std::min(w - 1, g.x1 + 2); ++x) {
                    const Color c = at(x, y);
                    const float d = distance(c);
                    if (d < kTextTolerance)
                        text.push_back(c);
                    else if (d > 2.0f * kTextTolerance)
                        around.push_back(c);  // what blends with the glyph edges is neither
                }
            // Blended edge pixels are not part of area. For an area of 1000, a label needs at
            // least 20 text pixels and 250 around them to be measured.
            const std::size_t area = text.size() + around.size();
            // Hidden behind a tower or faded by fog: not this label's frame.
            if (text.size() < area / 50 || around.size() < area / 4)
                continue;
            // Keyed by the words, so objects showing the same text share one entry and one worst
            // case.
            Measured& m = seen_[t->text];
            const Color tc = Median(text), ac = Median(around);
            const float contrast = engine::math::ContrastRatio(tc, ac);
            ++m.frames;
            if (contrast < m.worst)
                m.worst = contrast, m.text = tc, m.around = ac;
        }
    }

    // A fatal failure here keeps the test body from running, so a missing context is not reported
    // as a label never seen.
    void SetUp() override {
        ASSERT_NE(window_, nullptr) << "no OpenGL context: " << error_;
        ASSERT_TRUE(ready_) << error_;
    }

    static constexpr int kLevels = 2;
    static constexpr int kEvery = 6;       // frames between drawn ones
    static constexpr int kMinHeight = 14;  // screen pixels of a label worth reading
    // A distance in RGB from 0 to 1: one channel alone may be off by 38 of 255. From 0.15 to 0.30
    // a pixel counts as neither text nor background.
    static constexpr float kTextTolerance = 0.15f;
    static inline engine::Window* window_ = nullptr;
    static inline std::string error_;
    static inline app::HeadlessGame* game_ = nullptr;
    static inline bool ready_ = false;
    static inline std::map<std::string, Measured> seen_;
};

TEST_F(LabelContrast, LabelsReadAtThreeToOneAgainstWhatIsBehindThem) {
    for (const char* expected :
         {"DANGER AHEAD", "WAIT FOR DANGER\nTO PASS", "NOW SAFE\nTO PASS", "UPGRADE"}) {
        // Looked up with find, because operator[] would add an entry whose worst of 100 passes the
        // check below.
        const auto it = seen_.find(expected);
        ASSERT_NE(it, seen_.end()) << "never read \"" << expected << "\" in a frame";
        const Measured& m = it->second;
        EXPECT_GE(m.worst, 3.0f) << "\"" << expected << "\" over " << m.frames
                                 << " frames, worst text " << m.text.r << "," << m.text.g << ","
                                 << m.text.b << " on " << m.around.r << "," << m.around.g << ","
                                 << m.around.b;
    }
}

}  // namespace
