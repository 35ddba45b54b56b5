/*
 * Checks how path sections of a level react to hub events: hiding until the player enters, moving
 * paint between sections, opening a junction once its towers are dead, and switching a warning
 * sign. The fixture builds two sections side by side and runs the scene until they have started;
 * tests then raise events on the hub and look at scales, active flags and counters. Both sections
 * hear the same events, so many checks are about one section ignoring what concerns the other.
 */
#include "game/level_management/spline_controller.h"
#include "engine/render/text_mesh.h"
#include "engine/splines/junction_node.h"
#include "game/level_mechanics/building/minion_building_controller.h"
#include "game/level_mechanics/building/upgrade_building_controller.h"
#include "game/level_mechanics/character/junction_switch.h"
#include "level_flow/level_flow_fixture.h"

namespace level_flow {
namespace {

using Corvane::Game::LevelManagement::SplineController;
using Corvane::Game::LevelMechanics::Building::MinionBuildingController;
using Corvane::Game::LevelMechanics::Building::UpgradeBuildingController;
using Corvane::Game::LevelMechanics::Character::JunctionSwitch;
using Direction = JunctionSwitch::Direction;

// Keeps direct pointers to the parts of one section, so that tests can inspect them without going
// through the controller's lists.
struct Section {
    SplineController* controller = nullptr;
    SplinePath* path = nullptr;
    std::vector<EnemyTowerController*> towers;
    UpgradeBuildingController* upgrade = nullptr;
    MinionBuildingController* minion = nullptr;
    std::vector<CollectibleController*> paint;
};

// Two sections placed straight in the scene: A opens a junction when its towers are gone, B is
// reachable only through it.
class SplineSectionTest : public LevelFlowTest {
protected:
    void SetUp() override {
        BuildWithChunks({MakeChunk("C0"), MakeChunk("C1")});
        GameObject* root = eng->CreateGameObject("Sections");
        GameObject* goJunction = AddChild(root, "Junction");
        junction = goJunction->AddComponent<JunctionSwitch>();
        // The first bridge starts inactive and is the one that the junction has to open. The
        // second starts active, to show that opening leaves such a bridge as it is.
        junction->bridges.push_back({false, 0, Direction::Backward, 1, Direction::Forward});
        junction->bridges.push_back({true, 1, Direction::None, 0, Direction::Forward});
        a = MakeSection(root, "A", 3, junction);
        b = MakeSection(root, "B", 2, nullptr);
        // A start scale other than 1 tells growing back to the recorded scale apart from growing
        // to 1: this tower has to end at 2, its neighbour at 1.
        b.towers[0]->v3StartScale = engine::Vector3(2.0f);
        // The sections need frames to start, and the level manager takes four for its own
        // start-up.
        Frames(5);
    }
    // Towers, upgrades and minions are entered in the controller's lists by hand. Path and paint
    // are not: the controller has to find those on its own object and below it. A null toOpen
    // makes a section without a junction.
    Section MakeSection(GameObject* root, const std::string& name, int nTowers,
                        JunctionSwitch* toOpen) {
        Section s;
        GameObject* go = AddChild(root, name);
        s.path = go->AddComponent<SplinePath>();
        s.path->SetPoints({engine::Vector3(0.0f), engine::Vector3(0, 0, 10)});
        s.controller = go->AddComponent<SplineController>();
        s.controller->junctionToActivate = toOpen;
        for (int i = 0; i < nTowers; ++i) {
            s.towers.push_back(AddTower(go, name + "Tower" + std::to_string(i)));
            s.controller->listEnemyTowers.emplace_back(s.towers.back());
        }
        s.upgrade = AddChild(go, name + "Upgrade")->AddComponent<UpgradeBuildingController>();
        s.controller->listUpgradeUnits.emplace_back(s.upgrade);
        s.minion = AddChild(go, name + "Minions")->AddComponent<MinionBuildingController>();
        s.controller->listMinionUnits.emplace_back(s.minion);
        for (int i = 0; i < 2; ++i)
            s.paint.push_back(AddChild(go, name + "Paint")->AddComponent<CollectibleController>());
        s.paint[1]->gameObject()->SetActive(false);  // inactive ones are gathered too
        return s;
    }
    static float Scale(engine::Component* c) { return c->transform()->localScale().x; }
    // The tower is dead before the hub announces it, so handlers already see its final state. The
    // announcement reaches both sections.
    void KillInSection(Section& s, std::size_t i) {
        Kill(s.towers[i]);
        hub->EnemyTowerDie(s.towers[i]);
    }

    JunctionSwitch* junction = nullptr;
    Section a;
    Section b;
};

TEST_F(SplineSectionTest, UnreachableSectionStartsHiddenAndGrowsWhenEntered) {
    // Neither the path nor the paint was assigned in MakeSection, so these two checks show that
    // the controller gathered them itself.
    EXPECT_EQ(a.controller->spline.get(), a.path);
    EXPECT_EQ(a.controller->listCollectibles.size(), 2u);
    for (EnemyTowerController* t : a.towers)
        EXPECT_EQ(Scale(t), 1.0f);
    EXPECT_EQ(Scale(a.upgrade), 1.0f);
    for (EnemyTowerController* t : b.towers)
        EXPECT_EQ(Scale(t), 0.0f);
    EXPECT_EQ(Scale(b.upgrade), 0.0f);
    EXPECT_EQ(Scale(b.minion), 0.0f);
    EXPECT_TRUE(b.paint[0]->gameObject()->activeSelf());  // paint is left as it is

    hub->PlayerSwitchedSpline(nullptr, a.path, b.path);
    // Long enough for the growth to finish; the scales are compared with their end values below.
    Frames(70);
    EXPECT_NEAR(Scale(b.towers[0]), 2.0f, 1e-5f);  // back to its recorded start scale
    EXPECT_NEAR(Scale(b.towers[1]), 1.0f, 1e-5f);
    EXPECT_NEAR(Scale(b.upgrade), 1.0f, 1e-5f);
    EXPECT_NEAR(Scale(b.minion), 1.0f, 1e-5f);
    // The section being left keeps its buildings at full size; leaving affects its paint instead.
    EXPECT_EQ(Scale(a.towers[0]), 1.0f);
}

// Entering B activates its paint, including the piece that started inactive, and hides the paint
// of A. Going back reverses both, so the flags follow the player and not the authored state.
TEST_F(SplineSectionTest, SwitchingMovesThePaintWithThePlayer) {
    hub->PlayerSwitchedSpline(nullptr, a.path, b.path);
    for (CollectibleController* c : a.paint)
        EXPECT_FALSE(c->gameObject()->activeSelf());
    for (CollectibleController* c : b.paint)
        EXPECT_TRUE(c->gameObject()->activeSelf());
    hub->PlayerSwitchedSpline(nullptr, b.path, a.path);
    for (CollectibleController* c : a.paint)
        EXPECT_TRUE(c->gameObject()->activeSelf());
    for (CollectibleController* c : b.paint)
        EXPECT_FALSE(c->gameObject()->activeSelf());
}

// A has three towers. Two deaths there plus one in B make three events, yet the counter of A stays
// at 2 and the bridge closed until its own third tower dies.
TEST_F(SplineSectionTest, JunctionOpensOnTheLastListedTowerOnly) {
    KillInSection(a, 0);
    KillInSection(a, 1);
    KillInSection(b, 0);  // not A's: does not count
    EXPECT_EQ(a.controller->nDestroyedEnemyTowersCount, 2);
    EXPECT_FALSE(junction->bridges[0].active);
    KillInSection(a, 2);
    EXPECT_EQ(a.controller->nDestroyedEnemyTowersCount, 3);
    EXPECT_TRUE(junction->bridges[0].active);
    EXPECT_TRUE(junction->bridges[1].active);  // already active, stays so
    EXPECT_EQ(b.controller->nDestroyedEnemyTowersCount, 1);
}

TEST_F(SplineSectionTest, WarningSignFollowsTheDangerCycle) {
    GameObject* goSign = eng->CreateGameObject("Sign");
    auto* sign = goSign->AddComponent<engine::TextMesh>();
    // A starting text that matches neither message shows that both events really write to the
    // sign.
    sign->SetText("AUTHORED");
    a.controller->textDangerWarning = sign;
    // B has been given no sign and receives the same events, so a section must cope without one.
    // The events also work without a danger object.
    hub->DangerStarted(nullptr);
    EXPECT_EQ(sign->text, "WAIT FOR DANGER\nTO PASS");
    EXPECT_EQ(sign->color, SplineController::colDangerWait);
    hub->DangerPassed(nullptr);
    EXPECT_EQ(sign->text, "NOW SAFE\nTO PASS");
    EXPECT_EQ(sign->color, SplineController::colDangerSafe);
}

TEST_F(SplineSectionTest, SectionWithoutPathLogsAndMatchesNoSwitch) {
    GameObject* go = eng->CreateGameObject("NoPath");
    auto* section = go->AddComponent<SplineController>();
    auto* paint = AddChild(go, "Paint")->AddComponent<CollectibleController>();
    Frames(1);
    EXPECT_EQ(log.Count(" SplineController has no spline computers!"), 1);
    // The section's path is null and so is the path being left. Treating them as equal would count
    // as leaving this section and hide its paint, so null must match nothing.
    hub->PlayerSwitchedSpline(nullptr, nullptr, a.path);
    EXPECT_TRUE(paint->gameObject()->activeSelf());
    EXPECT_EQ(section->listCollectibles.size(), 1u);
}

// The two enums are separate types that have to agree in their numbers; changing one alone would
// turn directions around when a value is carried across.
TEST(JunctionSwitchTest, DirectionsMatchTheFollowersValues) {
    EXPECT_EQ(static_cast<int>(Direction::Forward),
              static_cast<int>(engine::splines::Direction::Forward));
    EXPECT_EQ(static_cast<int>(Direction::Backward),
              static_cast<int>(engine::splines::Direction::Backward));
    EXPECT_EQ(static_cast<int>(Direction::None), 0);
}

}  // namespace
}  // namespace level_flow
