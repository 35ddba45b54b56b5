#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/ui_raycast.h"
#include "engine/prefs/player_prefs.h"
#include "engine/splines/spline_follower.h"
#include "engine/splines/spline_mesh_generator.h"
#include "engine/splines/spline_path.h"
#include "engine/splines/spline_positioner.h"
#include "engine/ui/ui_system.h"
#include "framework/game/motor.h"
#include "framework/game/state.h"
#include "game/events/events_manager.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/level_manager.h"
#include "game/level_management/spline_controller.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/building/minion_building_controller.h"
#include "game/level_mechanics/building/upgrade_building_controller.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"
#include "game/modules.h"
#include "game/rules/game_rules.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/upgrade_keys.h"

namespace app {

namespace {

namespace Rules = Corvane::Game::Rules;

using Corvane::Framework::Game::GameState;
using Corvane::Framework::Game::Motor;
using Corvane::Game::LevelManagement::LevelController;
using Corvane::Game::LevelManagement::LevelManager;
using Corvane::Game::LevelManagement::SplineController;
using Corvane::Game::LevelMechanics::Building::MinionBuildingController;
using Corvane::Game::LevelMechanics::Building::UpgradeBuildingController;
using Corvane::Game::LevelMechanics::Character::PlayerCharacterController;
using Corvane::Game::LevelMechanics::Character::PlayerMovementController;

// Seconds of safe time kept in hand when crossing or leaving a danger stretch.
constexpr double kDangerMargin = 0.4;
// How far before the end of a danger stretch the bot stands to shoot (world units).
constexpr double kShootSpotBeforeEnd = 1.5;
// A unit counts as "under the player" this far along the path either way (the probe is a 0.5
// sphere against the unit's trigger box, 1.6 from its centre).
constexpr double kOnUnitDistance = 1.2;
// A unit the bot stood on is left alone until the player is this far away from it.
constexpr double kLeaveUnitDistance = 3.0;
// Frames between two taps, so a view can react (and animate) before the next one.
constexpr int kTapFrames = 8;
// Frames between two taps on the menus.
constexpr int kMenuTapFrames = 30;
// A standing player that achieves nothing for this long runs on.
constexpr double kIdleSeconds = 0.6;
constexpr double kMaxStandSeconds = 8.0;

// Kept between the player and the reach of an enemy that is waited out.
constexpr float kRangeMargin = 1.0f;

struct UpgradeButton {
    const char* name;
    const char* key;
};
// Ties on price go in this order: power first, the tiny speed bonus last.
constexpr UpgradeButton kUpgrades[] = {
    {"ButtonUpgradeMinionPower",
     Corvane::Game::Storage::UpgradeLevelKey(Corvane::Game::Storage::Upgrade::PlayerMinionPower)},
    {"ButtonUpgradeDamagePower",
     Corvane::Game::Storage::UpgradeLevelKey(Corvane::Game::Storage::Upgrade::PlayerDamagePower)},
    {"ButtonUpgradeCapacity",
     Corvane::Game::Storage::UpgradeLevelKey(Corvane::Game::Storage::Upgrade::PlayerCapacity)},
    {"ButtonUpgradeMovementSpeed",
     Corvane::Game::Storage::UpgradeLevelKey(Corvane::Game::Storage::Upgrade::PlayerMovementSpeed)},
};
constexpr const char* kButtonPlay = "ButtonPlay";
constexpr const char* kButtonRetry = "ButtonRetry";
constexpr const char* kButtonResume = "ButtonResume";

// Screen points (pixels, origin bottom-left, 1080x1920 reference) tried for the running finger;
// the first one over no UI element wins. The upgrade panel and the bars sit at the edges.
constexpr float kRunPoints[][2] = {
    {0.5f, 0.57f}, {0.5f, 0.65f}, {0.25f, 0.6f}, {0.75f, 0.6f}, {0.5f, 0.45f}};

double Wrap01(double x) {
    x -= std::floor(x);
    return x >= 1.0 ? 0.0 : x;
}

template <class T>
void CollectUnits(const engine::GameObject* go, const engine::splines::SplinePath* path,
                  bool production, std::vector<T>& out) {
    if (!go->activeSelf())
        return;
    const bool isUnit = production ? go->GetComponent<MinionBuildingController>() != nullptr
                                   : go->GetComponent<UpgradeBuildingController>() != nullptr;
    if (isUnit)
        if (const auto* at = go->GetComponent<engine::splines::SplinePositioner>())
            if (at->GetPath() == path && out.size() < out.capacity())
                out.push_back({at->GetFraction(), production});
    for (const auto& child : go->children())
        CollectUnits(child.get(), path, production, out);
}

}  // namespace

AutoplayBot::AutoplayBot(engine::Engine& eng) : eng_(eng) {
    units_.reserve(64);
    hits_.reserve(32);
}

AutoplayBot::~AutoplayBot() = default;

double AutoplayBot::levelSeconds() const {
    return eng_.time().time - levelStart_;
}

// --- touches -------------------------------------------------------------------------------------

void AutoplayBot::Hold() {
    if (fingerDown_)
        return;
    // A finger over a UI element would press the element instead of running; what is on screen
    // changes (the upgrade panel), so the point is chosen at every press.
    for (const auto& p : kRunPoints) {
        const engine::Vector2 at(p[0] * static_cast<float>(eng_.screenWidth()),
                                 p[1] * static_cast<float>(eng_.screenHeight()));
        if (RunPointFree(at)) {
            runPoint_ = at;
            break;
        }
    }
    eng_.input().Down(0, runPoint_);
    fingerDown_ = true;
}

void AutoplayBot::Release() {
    if (!fingerDown_)
        return;
    eng_.input().Up(0, runPoint_);
    fingerDown_ = false;
}

void AutoplayBot::Tap(const engine::Vector2& at) {
    // Down and up in one frame, as a script's tap: the release lands a frame later, over the
    // element, which makes the click.
    eng_.input().Down(0, at);
    eng_.input().Up(0, at);
}

bool AutoplayBot::RunPointFree(const engine::Vector2& at) {
    engine::UiRaycast::RaycastAll(at, hits_);
    const bool free = hits_.empty();
    hits_.clear();
    return free;
}

// --- frames --------------------------------------------------------------------------------------

void AutoplayBot::BeforeFrame() {
    if (tapCooldown_ > 0)
        --tapCooldown_;
    Motor* motor = Motor::Instance();
    if (!motor) {
        Release();  // the entry scene
        return;
    }
    levels_.BeforeFrame();
    switch (motor->GetState()) {
        case GameState::PLAYING:
            PlayFrame();
            break;
        case GameState::LAUNCHED_NEW_GAME:
            Release();
            MenuFrame(kButtonPlay);
            break;
        case GameState::WAITING_USER_ACTION_AT_FINISH:
        case GameState::FINISHED:
            Release();
            MenuFrame(kButtonRetry);
            MenuFrame(kButtonPlay);
            break;
        case GameState::PAUSED:  // the window lost focus: carry on, as a player would
            Release();
            MenuFrame(kButtonResume);
            break;
        default:
            Release();
            break;
    }
}

void AutoplayBot::MenuFrame(const char* button) {
    if (tapCooldown_ > 0 || fingerDown_)
        return;
    if (std::optional<engine::Vector2> at = engine::ui::FindTouchTarget(button)) {
        Tap(*at);
        tapCooldown_ = kMenuTapFrames;
    }
}

void AutoplayBot::AfterFrame() {
    const double now = eng_.time().time;
    Motor* motor = Motor::Instance();
    if (!motor)
        return;
    LevelManager* manager = Corvane::Game::Modules::LevelManager();

    // The danger cycle starts with the level's first input; every flip of the danger flag
    // resynchronises the bot's clock with the level controller's.
    const Corvane::Framework::Game::State* holder = motor->GameStateManager();
    const bool firstInput = holder && holder->bGotFirstInputAfterGameStart;
    if (firstInput && !lastFirstInput_) {
        cycleRunning_ = true;
        cycleStart_ = now;
        lastDanger_ = false;
    } else if (!firstInput) {
        cycleRunning_ = false;
        lastDanger_ = false;
    }
    lastFirstInput_ = firstInput;
    if (LevelController* level = manager ? manager->controller.get() : nullptr) {
        if (level != level_.get()) {
            level_ = level;
            lastDanger_ = level->bIsDanger;
        }
        if (level->bIsDanger && !lastDanger_)
            cycleStart_ = now - static_cast<double>(level->fDangerInterval);
        else if (!level->bIsDanger && lastDanger_)
            cycleStart_ = now;
        lastDanger_ = level->bIsDanger;
    }

    if (!levels_.AfterFrame())
        return;
    levelStart_ = now;
    stop_ = Stop::None;
    stopFraction_ = -1.0;
    path_ = nullptr;
    tapCooldown_ = kMenuTapFrames;
}

double AutoplayBot::SecondsToDanger() const {
    const LevelController* level = level_.get();
    if (!level || !cycleRunning_)
        return std::numeric_limits<double>::infinity();
    if (level->bIsDanger)
        return 0.0;
    const double interval = static_cast<double>(level->fDangerInterval);
    const double cycle = interval + static_cast<double>(level->fDangerDuration);
    double phase = eng_.time().time - cycleStart_;
    if (cycle > 0.0)
        phase = std::fmod(std::max(0.0, phase), cycle);
    return std::max(0.0, interval - phase);
}

double AutoplayBot::Ahead(double from, double to) const {
    const double d = direction_ >= 0 ? to - from : from - to;
    return Wrap01(d) * pathLength_;
}

void AutoplayBot::RefreshPath(engine::splines::SplinePath* path) {
    path_ = path;
    pathVersion_ = path->geometryVersion();
    pathLength_ = std::max(1e-3, path->length());
    units_.clear();
    section_ = path->gameObject();
    if (const LevelController* level = level_.get()) {
        CollectUnits(level->gameObject(), path, true, units_);
        CollectUnits(level->gameObject(), path, false, units_);
    }
    for (int& l : upgradeLevels_)
        l = -1;
}

bool AutoplayBot::SectionHasTowers() const {
    const engine::GameObject* section = section_.get();
    if (const auto* sc = section ? section->GetComponent<SplineController>() : nullptr) {
        if (!sc->listEnemyTowers.empty()) {
            for (const auto& tower : sc->listEnemyTowers)
                if (const auto* t = tower.get(); t && !t->IsDead())
                    return true;
            return false;
        }
    }
    const LevelController* level = level_.get();
    return level && level->GetAliveEnemyTowersCount() > 0;
}

int AutoplayBot::PaintReserve(double crossSeconds, int capacity) const {
    const LevelController* level = level_.get();
    if (!level)
        return 0;
    const double interval = static_cast<double>(level->fDangerInterval);
    const double exposed = crossSeconds + kDangerMargin - interval;
    if (exposed <= 0.0)
        return 0;  // crossed within a safe phase: no hits to pay for
    // The stretch takes longer than a safe phase: the stack pays for the shots fired while it is
    // safe (one each 0.2 s) and for the hits while it is not (each enemy fires every 1 to 2 s).
    int enemies = 0;
    for (const auto& ref : level->listEnemyTowers)
        if (const auto* tower = ref.get(); tower && !tower->IsDead())
            enemies += static_cast<int>(tower->listEnemies.size());
    const double shots = interval / 0.2;
    const double hits = static_cast<double>(enemies) * (exposed + 1.0) / 1.5;
    return std::clamp(static_cast<int>(std::ceil(shots + hits)) + 1, 0, std::max(0, capacity - 1));
}

bool AutoplayBot::OutOfEnemyRange(const engine::Vector3& at) const {
    const LevelController* level = level_.get();
    if (!level)
        return false;
    for (const auto& ref : level->listEnemyTowers) {
        const auto* tower = ref.get();
        if (!tower || tower->IsDead() || tower->listEnemies.empty())
            continue;
        // Enemies stand on top of the tower; the distance on the ground is never more than theirs.
        engine::Vector3 d = tower->transform()->position() - at;
        d.y = 0.0f;
        if (engine::math::Length(d) <= tower->fAttackRadius + kRangeMargin)
            return false;
    }
    return true;
}

int AutoplayBot::UpgradeLevel(int i) {
    if (upgradeLevels_[i] < 0)
        upgradeLevels_[i] =
            engine::PlayerPrefs::GetInt(kUpgrades[i].key, Rules::kFirstUpgradeLevel);
    return upgradeLevels_[i];
}

std::int64_t AutoplayBot::Coins() const {
    auto* inventory = Corvane::Game::Modules::InventoryManager();
    return inventory ? inventory->GetCoinsCount() : 0;
}

int AutoplayBot::CheapestAffordableUpgrade() {
    const std::int64_t coins = Coins();
    int best = -1;
    for (int i = 0; i < 4; ++i) {
        const int level = UpgradeLevel(i);
        if (level >= Rules::kMaxUpgradeLevel || Rules::UpgradePrice(level) > coins)
            continue;
        if (best < 0 || Rules::UpgradePrice(level) < Rules::UpgradePrice(UpgradeLevel(best)))
            best = i;
    }
    return best;
}

bool AutoplayBot::TryBuyUpgrade() {
    const int pick = CheapestAffordableUpgrade();
    if (pick < 0)
        return false;
    std::optional<engine::Vector2> at = engine::ui::FindTouchTarget(kUpgrades[pick].name);
    if (!at)
        return false;
    Tap(*at);
    upgradeLevels_[pick] = -1;  // read again once the purchase is stored
    return true;
}

void AutoplayBot::PlayFrame() {
    FrameView view;
    if (!Observe(view)) {
        Release();
        return;
    }
    ForgetUnitLeftBehind(view);
    Stop want = DangerStop(view);
    if (want == Stop::None && !view.inStretch)
        want = UnitStop(view);
    want = EndFruitlessStop(view, want);
    if (want != stop_) {
        stop_ = want;
        stopSince_ = view.now;
    }
    if (stop_ == Stop::None)
        Hold();
    else
        Release();
}

bool AutoplayBot::Observe(FrameView& view) {
    LevelManager* manager = Corvane::Game::Modules::LevelManager();
    LevelController* level = manager ? manager->controller.get() : nullptr;
    PlayerCharacterController* player = level ? level->GetPlayer() : nullptr;
    PlayerMovementController* movement = player ? player->GetMovementController() : nullptr;
    engine::splines::SplineFollower* follower = movement ? movement->splineFollower.get() : nullptr;
    engine::splines::SplinePath* path = follower ? follower->GetPath() : nullptr;
    if (!path)
        return false;
    if (level != level_.get()) {
        level_ = level;
        lastDanger_ = level->bIsDanger;
        path_ = nullptr;
    }
    if (path != path_.get() || path->geometryVersion() != pathVersion_) {
        RefreshPath(path);
        speed_ = static_cast<double>(movement->GetCurrentMovementSpeed());
    }
    if (follower->followSpeed > 0.0f)
        speed_ = static_cast<double>(follower->followSpeed);
    direction_ = static_cast<int>(follower->direction);

    view.level = level;
    view.player = player;
    view.now = eng_.time().time;
    view.f = follower->result().fraction;
    view.v = std::max(0.1, speed_);
    view.step = view.v * eng_.config().fixedFrameTime;
    view.paint = player->nPaintStack;
    if (view.paint != lastPaint_) {
        lastPaint_ = view.paint;
        lastPaintChange_ = view.now;
    }
    view.danger = level->bIsDanger;

    const engine::splines::SplineMeshChannel* channel = movement->GetDangerChannel();
    if (channel && channel->clipTo > channel->clipFrom) {
        // The movement's own test, on the fraction as a float.
        const double p = static_cast<double>(static_cast<float>(view.f));
        view.inStretch = channel->clipFrom <= p && p <= channel->clipTo;
        view.stretchLength = (channel->clipTo - channel->clipFrom) * pathLength_;
        view.enterDist = Ahead(view.f, direction_ >= 0 ? channel->clipFrom : channel->clipTo);
    }
    view.exitEdge = channel ? (direction_ >= 0 ? channel->clipTo : channel->clipFrom) : 0.0;
    view.reserve = PaintReserve(view.stretchLength / view.v, player->nPaintStackCapacity);
    return true;
}

void AutoplayBot::ForgetUnitLeftBehind(const FrameView& view) {
    if (stopFraction_ >= 0.0 &&
        std::min(Ahead(view.f, stopFraction_), Ahead(stopFraction_, view.f)) > kLeaveUnitDistance)
        stopFraction_ = -1.0;
}

AutoplayBot::Stop AutoplayBot::DangerStop(const FrameView& view) {
    Stop want = Stop::None;
    if (view.inStretch) {
        if (!view.danger) {
            const double exitDist = Ahead(view.f, view.exitEdge);
            const double exitTime = exitDist / view.v;
            const double toDanger = SecondsToDanger();
            if (toDanger > exitTime + kDangerMargin && view.paint > 0 && SectionHasTowers() &&
                exitDist <= kShootSpotBeforeEnd + view.step)
                want = Stop::InDanger;
        }
        // During a danger phase the way out is forward, unless no enemy can reach the player
        // where it is.
        if (view.danger && OutOfEnemyRange(view.player->transform()->position()))
            want = Stop::InDanger;
    } else if (view.enterDist <= 2.0 * view.step + 0.05) {
        // About to enter: only when the stretch can be crossed (or stood in) before the next
        // danger phase. A stretch too long for one safe phase is entered the moment it is safe.
        if (view.danger) {
            want = Stop::BeforeDanger;
        } else {
            const double interval = static_cast<double>(view.level->fDangerInterval);
            const double cross = (view.enterDist + view.stretchLength) / view.v + kDangerMargin;
            const double toDanger = SecondsToDanger();
            const bool crossable = cross < interval;
            if (crossable ? toDanger < cross : toDanger < interval - 0.25)
                want = Stop::BeforeDanger;
        }
    }
    return want;
}

AutoplayBot::Stop AutoplayBot::UnitStop(const FrameView& view) {
    for (const UnitSpot& unit : units_) {
        const double ahead = Ahead(view.f, unit.fraction);
        const double behind = Ahead(unit.fraction, view.f);
        if (std::min(ahead, behind) > kOnUnitDistance)
            continue;
        if (stopFraction_ >= 0.0 && std::abs(stopFraction_ - unit.fraction) < 1e-9)
            continue;  // done with this one
        Stop want = Stop::None;
        if (unit.production) {
            if (view.paint > view.reserve && SectionHasTowers())
                want = Stop::Production;
        } else if (CheapestAffordableUpgrade() >= 0) {
            want = Stop::Upgrade;
        }
        if (want != Stop::None) {
            if (stop_ != want)
                unitFraction_ = unit.fraction;
            return want;
        }
    }
    return Stop::None;
}

AutoplayBot::Stop AutoplayBot::EndFruitlessStop(const FrameView& view, Stop want) {
    if (want != stop_ || (want != Stop::Production && want != Stop::Upgrade))
        return want;
    const double stood = view.now - stopSince_;
    bool over = stood > kMaxStandSeconds;
    if (want == Stop::Production)
        over = over || view.paint <= view.reserve ||
               (stood > kIdleSeconds && view.now - lastPaintChange_ > kIdleSeconds);
    if (want == Stop::Upgrade) {
        if (tapCooldown_ == 0 && !fingerDown_ && stood > 0.1) {
            if (TryBuyUpgrade())
                tapCooldown_ = kTapFrames;
            else if (stood > kIdleSeconds)
                over = true;
        }
    }
    if (!over)
        return want;
    stopFraction_ = unitFraction_;
    return Stop::None;
}

}  // namespace app
