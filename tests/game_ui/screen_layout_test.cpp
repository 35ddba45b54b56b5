// Every screen of the shipped game scene laid out at phone, tablet, landscape and tiny window
// sizes: no two controls overlap, every text fits its rect (measured with the game's font) and
// lies on the screen, and controls and icons stand out from what is behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/scene_load.h"
#include "engine/core/game_object.h"
#include "engine/gl/font_atlas.h"
#include "engine/gl/ui_shapes.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/view.h"
#include "support/game_fixture.h"
#include "support/scene_path.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::Rect;

struct ScreenSize {
    int w, h;
};
constexpr ScreenSize kSizes[] = {{540, 960}, {1080, 1920}, {1080, 2340}, {1536, 2048},
                                 {960, 540}, {1920, 1080}, {200, 200}};

// What the 3D scene shows behind the UI: sky, ground, road, paint, danger red, tower white.
const Color kSceneColours[] = {{0.45f, 0.58f, 0.66f, 1}, {0.66f, 0.88f, 0.48f, 1},
                               {0.27f, 0.29f, 0.33f, 1}, {0.14f, 0.8f, 1.0f, 1},
                               {1.0f, 0.11f, 0.12f, 1},  {0.95f, 0.95f, 0.97f, 1}};

float Contrast(const Color& a, const Color& b) {
    return engine::math::ContrastRatio(a, b);
}
Color Over(const Color& top, const Color& under) {
    const float a = top.a;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
            top.b * a + under.b * (1 - a), 1.0f};
}

engine::FontAtlas& Font() {
    static engine::FontAtlas font;
    if (!font.loaded()) {
        std::string error;
        EXPECT_TRUE(
            font.Load(engine::FontAtlas::kDefaultFontPath, engine::FontAtlas::kDefaultSizes, error))
            << error;
    }
    return font;
}

// The overlay's measure: the next baked size up, scaled to the font size (canvas units).
engine::Vector2 Measure(const engine::ui::Text& t, void*) {
    const engine::FontAtlas& f = Font();
    const int size = f.SizeFor(t.fontSize);
    const float s = t.fontSize / f.pixelSize(size);
    float widest = 0.0f;
    std::string_view rest = t.text;
    int lines = 0;
    while (true) {
        ++lines;
        widest = std::max(widest, f.LineWidth(size, rest) * s);
        const std::size_t nl = rest.find('\n');
        if (nl == std::string_view::npos)
            break;
        rest.remove_prefix(nl + 1);
    }
    return {widest, static_cast<float>(lines) * f.ascent(size) * s};
}

bool Overlap(const Rect& a, const Rect& b) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > 0.5f &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > 0.5f;
}

class ScreenLayout : public testing_support::GameTest {
protected:
    ScreenLayout() { engine::ui::Text::SetMeasurer(&Measure, nullptr); }
    ~ScreenLayout() override {
        engine::ui::Text::SetMeasurer(nullptr, nullptr);
        eng.reset();
    }

    void Load() {
        engine::LoadError error;
        ASSERT_TRUE(engine::LoadScene(*eng, "scenes/game.json", &error)) << error.ToString();
        Frames(2);
        canvas = test_support::FindPath(*eng, "Canvas");
        ASSERT_NE(canvas, nullptr);
    }

    // The screens: every view under the canvas, the finish view once per variant. Each comes
    // with every optional part switched on (hints, panels), as they may all be up at once.
    struct Screen {
        std::string name;
        GameObject* view;
        std::vector<std::string> on, off;  // paths below the view
    };
    std::vector<Screen> Screens() const {
        std::vector<Screen> out;
        for (const auto& child : canvas->children()) {
            GameObject* v = child.get();
            if (!v->GetComponent<engine::ui::View>())
                continue;
            std::vector<std::string> on;
            for (const auto& part : v->children())
                on.push_back(part->name());
            if (v->name() == "ViewFinish") {
                out.push_back({"ViewFinish win", v, {"WinScreen"}, {"FailScreen"}});
                out.push_back({"ViewFinish fail", v, {"FailScreen"}, {"WinScreen"}});
                continue;
            }
            out.push_back({v->name(), v, on, {}});
        }
        return out;
    }

    void Show(const Screen& s) {
        for (const auto& child : canvas->children())
            if (auto* view = child->GetComponent<engine::ui::View>())
                view->Hide(false);
        for (const std::string& p : s.on)
            if (GameObject* go = Below(s.view, p))
                go->SetActive(true);
        for (const std::string& p : s.off)
            if (GameObject* go = Below(s.view, p))
                go->SetActive(false);
        s.view->GetComponent<engine::ui::View>()->Show(false);
    }
    static GameObject* Below(GameObject* root, const std::string& name) {
        for (const auto& c : root->children())
            if (c->name() == name)
                return c.get();
        return nullptr;
    }
    // Objects that follow the world are placed there at run time.
    static bool FollowsWorld(const GameObject& go) {
        return go.name() == "TextPlayerOSD" || go.name() == "PaintLoss";
    }

    GameObject* canvas = nullptr;
};

// Active objects below `go` (and it), depth first, skipping world followers.
void Walk(GameObject* go, std::vector<GameObject*>& out) {
    if (!go->activeSelf())
        return;
    out.push_back(go);
    for (const auto& c : go->children())
        Walk(c.get(), out);
}

std::string Where(const GameObject& go) {
    std::string path = go.name();
    for (const GameObject* p = go.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

TEST_F(ScreenLayout, ControlsNeverOverlapAndTextsFitTheirRectsAndTheScreen) {
    Load();
    for (const ScreenSize size : kSizes) {
        eng->SetScreenSize(size.w, size.h);
        const Rect screen{{0, 0}, {static_cast<float>(size.w), static_cast<float>(size.h)}};
        for (const Screen& s : Screens()) {
            SCOPED_TRACE(s.name + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
            Show(s);
            std::vector<GameObject*> objects;
            Walk(s.view, objects);
            std::vector<std::pair<GameObject*, Rect>> controls;
            for (GameObject* go : objects) {
                bool follower = false;
                for (const GameObject* p = go; p && !follower; p = p->parent())
                    follower = FollowsWorld(*p);
                const std::optional<Rect> r = engine::ui::ScreenRectOf(*go);
                ASSERT_TRUE(r);
                if (go->GetComponent<engine::ui::Button>()) {
                    EXPECT_TRUE(follower || (r->min.x >= -0.5f && r->min.y >= -0.5f &&
                                             r->max.x <= screen.max.x + 0.5f &&
                                             r->max.y <= screen.max.y + 0.5f))
                        << Where(*go) << " leaves the screen";
                    controls.emplace_back(go, *r);
                }
                const auto* text = go->GetComponent<engine::ui::Text>();
                if (!text || text->text.empty())
                    continue;
                const engine::Vector2 need = text->PreferredSize();
                const std::optional<engine::ui::LayoutFrame> frame = engine::ui::ComputeFrame(*go);
                const engine::Vector2 have = (frame->localMax - frame->localMin);
                EXPECT_LE(need.x, have.x + 0.5f)
                    << Where(*go) << " \"" << text->text << "\" is too wide for its rect";
                EXPECT_LE(need.y, have.y + 0.5f)
                    << Where(*go) << " \"" << text->text << "\" is too tall for its rect";
                if (!follower) {
                    EXPECT_TRUE(r->min.x >= -0.5f && r->min.y >= -0.5f &&
                                r->max.x <= screen.max.x + 0.5f && r->max.y <= screen.max.y + 0.5f)
                        << Where(*go) << " \"" << text->text << "\" leaves the screen";
                }
            }
            for (std::size_t i = 0; i < controls.size(); ++i)
                for (std::size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(Overlap(controls[i].second, controls[j].second))
                        << Where(*controls[i].first) << " overlaps " << Where(*controls[j].first);
        }
    }
}

// Behind a graphic: the images of its ancestors inside the canvas, over each scene colour.
std::vector<Color> Behind(const GameObject& go) {
    std::vector<const engine::ui::Image*> chain;
    for (const GameObject* p = go.parent(); p && !p->GetComponent<engine::ui::Canvas>();
         p = p->parent())
        if (const auto* img = p->GetComponent<engine::ui::Image>(); img && img->enabled())
            chain.push_back(img);
    std::vector<Color> out;
    for (Color c : kSceneColours) {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            c = Over((*it)->color, c);
        out.push_back(c);
    }
    return out;
}

// Controls: the rim or the face stands out from the ground behind it, and the label or icon on the
// face stands out from the face. Free icons stand out from what is behind them, or carry an outline
// that does.
TEST_F(ScreenLayout, ControlsAndIconsKeepThreeToOneContrast) {
    Load();
    std::vector<engine::ui::Image*> images;
    canvas->GetComponentsInChildren(images, true);
    int checked = 0;
    for (const engine::ui::Image* img : images) {
        const GameObject& go = *img->gameObject();
        SCOPED_TRACE(Where(go));
        if (go.GetComponent<engine::ui::Button>()) {
            ++checked;
            const GameObject* faceObj = nullptr;
            for (const auto& c : go.children())
                if (c->name() == "Face")
                    faceObj = c.get();
            // Without a face inside a rim the button's own image is the face.
            if (!faceObj)
                faceObj = &go;
            const Color face = faceObj->GetComponent<engine::ui::Image>()->color;
            for (const Color& bg : Behind(go)) {
                const Color rim = Over(img->color, bg);
                EXPECT_GE(std::max(Contrast(rim, bg), Contrast(Over(face, rim), bg)), 3.0f);
            }
            std::vector<engine::ui::Graphic*> content;
            const_cast<GameObject*>(faceObj)->GetComponentsInChildren(content, true);
            for (const engine::ui::Graphic* g : content) {
                if (g->gameObject() == faceObj)
                    continue;
                EXPECT_GE(Contrast(Over(g->color, face), face), 3.0f) << g->gameObject()->name();
            }
            continue;
        }
        if (!engine::shapes::IsShape(img->sprite) || img->sprite == "rounded" ||
            img->sprite == "pill")
            continue;
        ++checked;
        const bool outlined = img->sprite == "hand" || img->sprite == "coin";
        for (const Color& bg : Behind(go)) {
            const float plain = Contrast(Over(img->color, bg), bg);
            const Color outline =
                img->sprite == "hand"
                    ? Color{0.08f, 0.08f, 0.1f, 1}
                    : Color{img->color.r * 0.45f, img->color.g * 0.45f, img->color.b * 0.45f, 1};
            EXPECT_GE(outlined ? std::max(plain, Contrast(outline, bg)) : plain, 3.0f);
        }
    }
    EXPECT_GT(checked, 10);
}

// Every sprite the scene names is one of the drawn shapes: a misspelt one would draw a square.
TEST_F(ScreenLayout, EverySpriteIsADrawnShape) {
    Load();
    std::vector<engine::ui::Image*> images;
    canvas->GetComponentsInChildren(images, true);
    for (const engine::ui::Image* img : images)
        if (!img->sprite.empty()) {
            EXPECT_TRUE(engine::shapes::IsShape(img->sprite))
                << Where(*img->gameObject()) << " names \"" << img->sprite << "\"";
        }
}

}  // namespace
