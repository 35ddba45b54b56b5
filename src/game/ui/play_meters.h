#pragma once
// The meters of the play screen's top bar, read from the level in play every frame:
//
// - Paint: the player's paint against its capacity ("12/20"). Paint is both ammunition and
//   health, so the bar flashes red on a loss, green on a refill, and pulses red with "EMPTY"
//   once one more hit would fail the level.
// - Danger cycle: the seconds until the next danger phase ("DANGER IN 3") and, during one, until
//   it ends ("DANGER ENDS IN 2"), with a bar running down over the phase.
// - The stretch warning: when a danger phase begins with the player inside the stretch, "GET
//   OFF THE RED!" until the player leaves it or the phase passes.
//
// Sits on the play view's object. Texts are rewritten only when their number changes, into
// strings that keep their room, so a frame of play allocates nothing.
#include <cstdint>
#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Corvane::Game::UI {

class PlayMeters : public engine::Component {
    PL_COMPONENT(PlayMeters, engine::Component, "Corvane.Game.UI.PlayMeters")
    PL_FIELDS(PlayMeters, PL_FIELD(imgPaintBack), PL_FIELD(imgPaintFill), PL_FIELD(tmpPaint),
              PL_FIELD(imgDangerFill), PL_FIELD(tmpDanger), PL_FIELD(goStretchWarning))
public:
    static constexpr std::string_view strPaintEmpty = "EMPTY";
    static constexpr std::string_view strDangerIn = "DANGER IN ";
    static constexpr std::string_view strDangerNow = "DANGER ENDS IN ";
    // How long a loss or refill flash lasts, in game seconds.
    static constexpr float fFlashSeconds = 0.45f;
    static inline const engine::Color colPaint{0.1411765f, 0.8000001f, 1.0f, 1.0f};
    static inline const engine::Color colPaintLoss{1.0f, 0.23f, 0.23f, 1.0f};
    static inline const engine::Color colPaintGain{0.55f, 1.0f, 0.55f, 1.0f};
    static inline const engine::Color colBack{1.0f, 1.0f, 1.0f, 0.33f};
    static inline const engine::Color colBackWarn{1.0f, 0.15f, 0.15f, 0.9f};
    static inline const engine::Color colSafe{0.24f, 0.86f, 0.52f, 1.0f};
    static inline const engine::Color colDanger{1.0f, 0.23f, 0.23f, 1.0f};

    engine::Ref<engine::ui::Image> imgPaintBack;
    engine::Ref<engine::ui::Image> imgPaintFill;
    engine::Ref<engine::ui::Text> tmpPaint;
    engine::Ref<engine::ui::Image> imgDangerFill;
    engine::Ref<engine::ui::Text> tmpDanger;
    engine::Ref<engine::GameObject> goStretchWarning;

    // One more hit fails the level: a hit with no paint left ends it.
    static bool IsOneHitFromFailing(std::int32_t nPaint) { return nPaint <= 0; }
    // Whole seconds shown for `fSeconds` left: counts 3, 2, 1 and never shows 0 while running.
    static std::int32_t ShownSeconds(float fSeconds);
    // "n/m" into `out` (room for two ints); returns the written text.
    static std::string_view FormatPaint(char* out, std::size_t room, std::int32_t n,
                                        std::int32_t m);

    // The meters as of now; a new run resets them at once (called by the play view at launch).
    void Refresh();
    // Last shown values, for the screen's tests.
    std::int32_t ShownPaint() const { return nShownPaint; }
    std::int32_t ShownCapacity() const { return nShownCapacity; }
    bool IsStretchWarningShown() const;
    bool IsPaintWarningShown() const { return bPaintWarning; }

protected:
    void OnLateUpdate() override;

private:
    void UpdatePaint(float dt);
    void UpdateDanger();
    void SetDangerText(bool bDanger, std::int32_t nSeconds);

    std::int32_t nShownPaint = -1;
    std::int32_t nShownCapacity = -1;
    std::int32_t nShownDangerSeconds = -1;
    bool bShownDanger = false;
    bool bWasDanger = false;
    bool bPaintWarning = false;
    float fFlashLeft = 0.0f;
    float fWarnTime = 0.0f;
    engine::Color colFlash{0.0f};
};

}  // namespace Corvane::Game::UI
