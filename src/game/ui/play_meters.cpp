/*
 * Reads the level in play and turns its paint and danger cycle into fills, colours and texts. The
 * shown values are remembered, and comparing against them decides whether a text is rewritten and
 * whether a paint change flashes; -1 means nothing has been shown yet. Refresh puts them back to
 * -1 and then runs the same two updates as every later frame, so the first values of a run appear
 * at once and without a flash.
 */
#include "game/ui/play_meters.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/dmath.h"
#include "engine/core/time.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/level_manager.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/modules.h"

namespace Corvane::Game::UI {

PL_REGISTER_COMPONENT(PlayMeters);

namespace {

// Null when there is no manager or no controller; the updates then return and leave the meters as
// they stand.
const LevelManagement::LevelController* LevelInPlay() {
    const LevelManagement::LevelManager* manager = Modules::LevelManager();
    return manager ? manager->controller.get() : nullptr;
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool b) {
    if (engine::GameObject* g = go.get(); g && g->activeSelf() != b)
        g->SetActive(b);
}

}  // namespace

std::int32_t PlayMeters::ShownSeconds(float fSeconds) {
    // Written as a negated comparison so that NaN also ends here instead of reaching the integer
    // cast.
    if (!(fSeconds > 0.0f))
        return 0;
    // Rounds up, so 2.3 shows 3. The small subtraction keeps a value a hair above a whole number,
    // such as 3.00005, from showing 4, and the lower bound of 1 covers what it would push down to
    // 0.
    return std::max(1, static_cast<std::int32_t>(std::ceil(fSeconds - 1e-4f)));
}

// Returns an empty view when the text does not fit, and writes no terminating zero. Two 32-bit
// numbers and the slash need at most 23 characters.
std::string_view PlayMeters::FormatPaint(char* out, std::size_t room, std::int32_t n,
                                         std::int32_t m) {
    char* const end = out + room;
    auto r = std::to_chars(out, end, n);
    // A first number that fills the buffer exactly must fail too, since the slash is written
    // without another check.
    if (r.ec != std::errc{} || r.ptr == end)
        return {};
    *r.ptr++ = '/';
    r = std::to_chars(r.ptr, end, m);
    if (r.ec != std::errc{})
        return {};
    return std::string_view(out, static_cast<std::size_t>(r.ptr - out));
}

bool PlayMeters::IsStretchWarningShown() const {
    return goStretchWarning && goStretchWarning->activeSelf();
}

void PlayMeters::Refresh() {
    // Room for the longest texts ("DANGER ENDS IN 120", "999/999") before play, so rewriting
    // them in play never grows a string.
    for (engine::ui::Text* label : {tmpPaint.get(), tmpDanger.get()})
        if (label)
            label->text.reserve(32);
    // ShownSeconds never gives -1, so the danger text is certain to be written again by the update
    // below.
    nShownPaint = nShownCapacity = nShownDangerSeconds = -1;
    fFlashLeft = 0.0f;
    bWasDanger = false;
    SetActive(goStretchWarning, false);
    UpdatePaint(0.0f);
    UpdateDanger();
}

void PlayMeters::OnLateUpdate() {
    UpdatePaint(engine::Time::deltaTime());
    UpdateDanger();
}

void PlayMeters::UpdatePaint(float dt) {
    const LevelManagement::LevelController* level = LevelInPlay();
    const auto* player = level ? level->GetPlayer() : nullptr;
    if (!player)
        return;
    const std::int32_t n = player->GetPaintStack();
    const std::int32_t m = player->GetPaintStackCapacity();
    if (n != nShownPaint || m != nShownCapacity) {
        // A change within one run flashes: red for a loss, green for a refill.
        if (nShownPaint >= 0 && m == nShownCapacity && n != nShownPaint) {
            colFlash = n < nShownPaint ? colPaintLoss : colPaintGain;
            fFlashLeft = fFlashSeconds;
        }
        nShownPaint = n;
        nShownCapacity = m;
        // A capacity of zero shows an empty bar instead of dividing by it.
        if (engine::ui::Image* fill = imgPaintFill.get())
            fill->SetFillAmount(m > 0 ? std::clamp(static_cast<float>(n) / m, 0.0f, 1.0f) : 0.0f);
        if (engine::ui::Text* label = tmpPaint.get()) {
            char buffer[32];
            label->SetText(IsOneHitFromFailing(n) ? strPaintEmpty
                                                  : FormatPaint(buffer, sizeof(buffer), n, m));
        }
    }
    fFlashLeft = std::max(0.0f, fFlashLeft - dt);
    if (engine::ui::Image* fill = imgPaintFill.get())
        fill->color = fFlashLeft > 0.0f
                          ? engine::math::LerpColor(colPaint, colFlash, fFlashLeft / fFlashSeconds)
                          : colPaint;
    bPaintWarning = IsOneHitFromFailing(n);
    // Going back to zero makes each new warning start its pulse at the same point.
    fWarnTime = bPaintWarning ? fWarnTime + dt : 0.0f;
    const float pulse = 0.5f + 0.5f * engine::dmath::sin(fWarnTime * 9.0f);
    if (engine::ui::Image* back = imgPaintBack.get())
        back->color =
            bPaintWarning ? engine::math::LerpColor(colBack, colBackWarn, pulse) : colBack;
    if (engine::ui::Text* label = tmpPaint.get())
        label->color = bPaintWarning ? engine::math::LerpColor(
                                           engine::Color(1.0f, 1.0f, 1.0f, 1.0f), colDanger, pulse)
                                     : engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

void PlayMeters::SetDangerText(bool bDanger, std::int32_t nSeconds) {
    if (bDanger == bShownDanger && nSeconds == nShownDangerSeconds)
        return;
    bShownDanger = bDanger;
    nShownDangerSeconds = nSeconds;
    engine::ui::Text* label = tmpDanger.get();
    if (!label)
        return;
    const std::string_view prefix = bDanger ? strDangerNow : strDangerIn;
    // The longer prefix has 15 characters and a 32-bit number at most 11, so 32 always has room
    // and the result needs no error check.
    char buffer[32];
    prefix.copy(buffer, prefix.size());
    const auto r = std::to_chars(buffer + prefix.size(), buffer + sizeof(buffer), nSeconds);
    label->SetText(std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)));
    label->color = bDanger ? colDanger : engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

void PlayMeters::UpdateDanger() {
    const LevelManagement::LevelController* level = LevelInPlay();
    if (!level)
        return;
    const bool bDanger = level->bIsDanger;
    // The lower bound keeps the division for the fill away from zero.
    const float fLength = std::max(level->CurrentPhaseLength(), 1e-3f);
    // Before the first touch the cycle has not begun: the whole pause lies ahead.
    const float fLeft =
        level->IsDangerCycleRunning() ? level->SecondsToPhaseChange() : level->fDangerInterval;
    SetDangerText(bDanger, ShownSeconds(fLeft));
    if (engine::ui::Image* fill = imgDangerFill.get()) {
        fill->SetFillAmount(std::clamp(fLeft / fLength, 0.0f, 1.0f));
        fill->color = bDanger ? colDanger : colSafe;
    }
    // Only the start of a phase warns; entering the stretch during one is the player's choice.
    const bool bPlaying = Modules::IsGamePlaying();
    // The warning goes up only in the frame where the phase turns on. After that neither branch
    // applies while the player stays inside, so it stays up; leaving hides it, and coming back in
    // the same phase does not raise it again.
    if (bPlaying && bDanger && !bWasDanger && level->bIsPlayerInDangerZone)
        SetActive(goStretchWarning, true);
    else if (!bPlaying || !bDanger || !level->bIsPlayerInDangerZone)
        SetActive(goStretchWarning, false);
    // Updated outside play as well, so a phase already on when play begins is not taken for a new
    // one.
    bWasDanger = bDanger;
}

}  // namespace Corvane::Game::UI
