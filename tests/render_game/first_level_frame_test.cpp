// The first level a few seconds into play, drawn in-process by the GL backend at the headless
// screen size (Mesa's software renderer through SDL's offscreen driver): the road, a tower, the
// sky and the play view's level label each show where the camera and the UI put them. Checks
// compare regions with each other and with the ground, never with a stored image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/core/engine.h"
#include "engine/gl/gl_backend.h"
#include "engine/gl/ui_overlay.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "engine/splines/spline_mesh_generator.h"
#include "engine/splines/spline_path.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/game/motor.h"
#include "framework/ui/view/view_play.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "render_game/offscreen_window.h"
#include "support/run_program.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// Straight-line distance between two colours in RGB, alpha left out. Channels run from 0 to 1, so
// black to white is about 1.73, and a step of 0.1 in all three channels is about 0.17, just over
// the 0.15 used below for "different".
float Distance(const Color& a, const Color& b) {
    return glm::length(Vector3(a) - Vector3(b));
}

// Walks the tree depth first, an object before its children. An inactive object ends the walk
// there, so nothing below it is collected either.
template <class T>
void Collect(const engine::GameObject& go, std::vector<T*>& out) {
    if (!go.activeInHierarchy())
        return;
    // The cast also matches classes derived from T, and an object with several matching components
    // adds each of them.
    for (const auto& c : go.components())
        if (auto* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    for (const auto& child : go.children())
        Collect(*child, out);
}

// The pointers are borrowed from the scene and stay valid only as long as their objects do.
template <class T>
std::vector<T*> All(engine::Engine& eng) {
    std::vector<T*> out;
    for (const auto& root : eng.roots())
        Collect(*root, out);
    return out;
}

// One game run and one drawn frame serve the whole suite: SetUpTestSuite plays and reads the
// pixels back once, and the tests only look at that frame and the scene it came from. A test that
// stepped the game would leave the scene out of step with pixels_ for the tests after it.
class FirstLevelFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = render_game::OpenOffscreenWindow(contextError_).release();
        // A fatal assertion here would not name the test, so setup just stops; SetUp finds the
        // null window and reports contextError_ before it touches game_.
        if (!window_)
            return;
        app::Options o;
        o.autoplay = true;
        o.levels = 1;
        o.seed = 1;
        o.logLevel = "off";
        o.dataDir = testing_support::MakeTempDir("render_game");
        game_ = new app::HeadlessGame(o);
        started_ = game_->Start();
        if (!started_)
            return;
        engine::Engine& eng = game_->engine();
        std::string error;
        auto backend = engine::GlBackend::Create({}, error);
        if (!backend) {
            contextError_ = error;
            return;
        }
        // Borrowed pointer: ownership moves to the engine's RenderWorld below, so gl_ must not be
        // used once game_ is deleted.
        gl_ = backend.get();
        overlay_ = new engine::UiOverlay(eng);
        gl_->SetOverlay(overlay_);
        if (!gl_->RenderOffscreen(eng.screenWidth(), eng.screenHeight()))
            return;
        engine::RenderWorld::Of(eng).SetBackend(std::move(backend));

        // Only the frame looked at is drawn: software rendering of every frame is slow.
        gl_->SetDrawing(false);
        // Negative means play has not begun; the loop stores the game time of the first frame seen
        // playing.
        double playSince = -1.0;
        // The cap of 3600 steps ends a run that never reaches play, which leaves played_ false.
        for (int frame = 0; frame < 60 * 60 && !game_->done(); ++frame) {
            auto* motor = Corvane::Framework::Game::Motor::Instance();
            if (motor && motor->IsGamePlaying() && playSince < 0.0)
                playSince = eng.time().time;
            if (playSince >= 0.0 && eng.time().time - playSince >= kPlaySeconds)
                break;
            game_->StepFrame();
        }
        // Records that play began, not that the full kPlaySeconds went by: a game that is done
        // sooner also leaves the loop.
        played_ = playSince >= 0.0;
        gl_->SetDrawing(true);
        // Drawing is back on, so this step renders the frame to be examined; the pixels have to be
        // read after it.
        game_->StepFrame();
        int w = 0, h = 0;
        // The size must match too, because At() computes its offsets from the engine's screen
        // size.
        read_ = gl_->ReadPixels(pixels_, w, h) && w == eng.screenWidth() && h == eng.screenHeight();
        // When the variable is set it names a directory for a copy of the frame. A failed save
        // does not affect the tests.
        if (const char* dir = std::getenv("PAINTLINE_RENDER_GAME_SHOT")) {
            std::string ignored;
            gl_->SaveScreenshot(std::string(dir) + "/first_level.png", ignored);
        }
    }
    static void TearDownTestSuite() {
        delete game_;  // the engine (and the backend it owns) goes first
        game_ = nullptr;
        // The backend was given this raw pointer, so the overlay has to outlive it.
        delete overlay_;
        overlay_ = nullptr;
        delete window_;
        window_ = nullptr;
    }

    // The order of the checks matters: each one guards what the next lines dereference. A fatal
    // failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_NE(window_, nullptr) << "no OpenGL context: " << contextError_;
        ASSERT_TRUE(started_) << "the game did not start, exit code " << game_->exitCode();
        ASSERT_TRUE(gl_) << contextError_;
        ASSERT_TRUE(played_) << "the bot never started the first level";
        ASSERT_TRUE(read_);
        cam_ = engine::RenderWorld::Of(eng()).mainCamera();
        ASSERT_NE(cam_, nullptr);
        width_ = eng().screenWidth();
        height_ = eng().screenHeight();
    }

    static engine::Engine& eng() { return game_->engine(); }

    // Pixel colour, origin bottom-left as screen points are.
    Color At(int x, int y) const {
        // Points off the screen take the nearest edge pixel, so a patch at the border still has
        // all its samples.
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
        // The buffer starts with the top row, so y is flipped; each pixel takes 4 bytes. On a 100
        // by 50 screen, point (2, 0) is at (49 * 100 + 2) * 4 = 19608.
        const std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
        return Color(pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, 1.0f);
    }
    // Median of each channel over a small square, so one stray edge pixel does not decide.
    Color Patch(const Vector3& screen, int r = 3) const {
        // The default radius of 3 gives 7 * 7 = 49 samples. Channels are sorted apart, so the
        // result can be a mix that no single pixel has.
        std::vector<float> c[3];
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const Color p =
                    At(static_cast<int>(screen.x) + dx, static_cast<int>(screen.y) + dy);
                c[0].push_back(p.r), c[1].push_back(p.g), c[2].push_back(p.b);
            }
        // Only the middle element needs to be in its sorted place, index 24 of 49, since nothing
        // else is read.
        for (auto& v : c)
            std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        const std::size_t m = c[0].size() / 2;
        return Color(c[0][m], c[1][m], c[2][m], 1.0f);
    }
    // A point behind the camera can still project inside the screen, hence the test on z. The
    // default margin of 8 is wider than Patch's radius of 3, so the whole square fits.
    bool OnScreen(const Vector3& s, float margin = 8.0f) const {
        return s.z > 0.0f && s.x >= margin && s.y >= margin && s.x < width_ - margin &&
               s.y < height_ - margin;
    }
    // The colour shared by most of a grid of samples whose view ray meets the ground plane.
    Color GroundColour() const {
        std::map<int, std::pair<int, Color>> bins;
        for (int y = 0; y < height_ / 2; y += 24)
            for (int x = 0; x < width_; x += 24) {
                const Color c = At(x, y);
                // Rounds each channel to one of 16 levels and packs them into one key, so slightly
                // different shades count together. For (0.2, 0.4, 0.6) the levels are 3, 6 and 9,
                // and the key is 3 * 256 + 6 * 16 + 9 = 873.
                const int key = int(c.r * 15.0f + 0.5f) * 256 + int(c.g * 15.0f + 0.5f) * 16 +
                                int(c.b * 15.0f + 0.5f);
                auto& [n, colour] = bins[key];
                ++n;
                // The bin keeps its latest sample, so the result is a colour really on screen and
                // not the rounded one.
                colour = c;
            }
        auto best = std::max_element(bins.begin(), bins.end(), [](const auto& a, const auto& b) {
            return a.second.first < b.second.first;
        });
        return best->second.second;
    }

    static constexpr double kPlaySeconds = 3.0;
    static inline engine::Window* window_ = nullptr;
    static inline std::string contextError_;
    static inline app::HeadlessGame* game_ = nullptr;
    static inline engine::UiOverlay* overlay_ = nullptr;
    static inline engine::GlBackend* gl_ = nullptr;
    static inline std::vector<std::uint8_t> pixels_;
    static inline bool started_ = false, played_ = false, read_ = false;
    engine::Camera* cam_ = nullptr;
    int width_ = 0, height_ = 0;
};

TEST_F(FirstLevelFrame, RoadAlongThePathStandsOutFromTheGround) {
    const Color ground = GroundColour();
    int seen = 0, road = 0;
    for (auto* gen : All<engine::splines::SplineMeshGenerator>(eng())) {
        const engine::splines::SplinePath* path = gen->GetPath();
        ASSERT_NE(path, nullptr);
        const float half = 0.5f * gen->width;
        for (double t = 0.0; t < 1.0; t += 0.01) {
            // Between the middle lane and the edge: the plain road surface (or its danger stretch).
            const engine::splines::SplineSample s = path->Evaluate(t);
            const Vector3 p = s.position + s.right() * (0.6f * half);
            const Vector3 screen = cam_->WorldToScreenPoint(p);
            // Besides points off screen, this drops those in the top fifth of it; they count
            // neither as seen nor as road.
            if (!OnScreen(screen) || screen.y > 0.8f * height_)
                continue;
            ++seen;
            road += Distance(Patch(screen, 2), ground) > 0.15f;
        }
    }
    // Keeps the ratio below from resting on a handful of samples.
    ASSERT_GE(seen, 10) << "the camera sees hardly any of the road";
    // Integer division rounds down: with 10 seen the bound is 7, so at least 8 must differ.
    EXPECT_GT(road, seen * 3 / 4) << road << " of " << seen
                                  << " road samples differ from the ground";
}

TEST_F(FirstLevelFrame, TowerAheadIsDrawnApartFromGroundAndSky) {
    using Corvane::Game::LevelMechanics::Building::EnemyTowerController;
    const Color ground = GroundColour();
    const Color sky =
        eng().Extension<engine::RenderSettings>().skybox->GetColor(engine::Material::kTintColor);
    int onScreen = 0;
    for (EnemyTowerController* tower : All<EnemyTowerController>(eng())) {
        const auto* mr = tower->GetComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(mr, nullptr);
        const engine::Bounds b = mr->bounds();
        const Vector3 screen = cam_->WorldToScreenPoint(b.center);
        if (!OnScreen(screen))
            continue;
        // Towers out of view are skipped without failing, so the count must show that at least one
        // was really checked.
        ++onScreen;
        const Color c = Patch(screen);
        EXPECT_GT(Distance(c, ground), 0.15f) << "tower at " << screen.x << "," << screen.y;
        EXPECT_GT(Distance(c, sky), 0.15f) << "tower at " << screen.x << "," << screen.y;
    }
    EXPECT_GE(onScreen, 1) << "no tower in view ahead of the player";
}

TEST_F(FirstLevelFrame, SkyShowsBeyondTheGroundInTheUpperScreen) {
    const Color sky =
        eng().Extension<engine::RenderSettings>().skybox->GetColor(engine::Material::kTintColor);
    const Color ground = GroundColour();
    // With this gap, a pixel within 0.05 of the sky colour is more than 0.15 away from the ground
    // colour, so ground cannot be counted as sky below.
    ASSERT_GT(Distance(sky, ground), 0.2f) << "the theme's sky and ground are alike";
    // The background shows the tint itself at the horizon and below it.
    int upper = 0, lower = 0;
    for (int y = 0; y < height_; y += 4)
        for (int x = 0; x < width_; x += 16)
            if (Distance(At(x, y), sky) < 0.05f)
                (y >= height_ / 2 ? upper : lower)++;
    // Approximate size of the whole grid, both halves. At 1080 by 1920 it is 480 * 67 = 32160, so
    // more than 321 upper samples must be sky.
    const int samples = (height_ / 4) * (width_ / 16);
    EXPECT_GT(upper, samples / 100) << "sky pixels in the upper half";
    EXPECT_LT(lower, upper / 10) << "sky pixels in the lower half";
}

TEST_F(FirstLevelFrame, PlayViewLevelLabelDrawsItsGlyphs) {
    std::vector<Corvane::Framework::UI::View::ViewPlay*> views =
        All<Corvane::Framework::UI::View::ViewPlay>(eng());
    // All() skips inactive objects, so this asks for exactly one play view that is showing.
    ASSERT_EQ(views.size(), 1u);
    engine::ui::Text* label = views[0]->tmpLevelFrom.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "LEVEL 1");
    const auto* rt = label->GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rt, nullptr);
    const auto rect = rt->GetScreenRect();
    ASSERT_TRUE(rect);
    // Inside the label's rect: glyph pixels in the label's colour and the panel between them.
    int glyph = 0, other = 0;
    Color panel(0.0f);
    for (int y = int(rect->min.y); y < int(rect->max.y); ++y)
        for (int x = int(rect->min.x); x < int(rect->max.x); ++x) {
            const Color c = At(x, y);
            if (Distance(c, label->color) < 0.12f) {
                ++glyph;
            } else {
                ++other;
                // Ends up as the last pixel scanned that is not glyph coloured; rows go upwards,
                // so it comes from the highest row that has one.
                panel = c;
            }
        }
    const int area = glyph + other;
    ASSERT_GT(area, 0);
    EXPECT_GT(glyph, area / 50) << "text pixels in the label's colour";
    EXPECT_GT(other, area / 3) << "the label is letters, not a filled box";
    // Wider than the 0.12 used to count glyphs, so the panel sample is clearly another colour and
    // not just a blended letter edge.
    EXPECT_GT(Distance(panel, label->color), 0.2f);
}

}  // namespace
