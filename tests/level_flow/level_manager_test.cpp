/*
 * Steps a level manager through its loading frames and checks what each one leaves in the scene,
 * the run data, the motor and the log. Tests build a scene through the fixture, step frames
 * because loading is spread over several of them, then raise events on the hub or launch again and
 * read the results. Events reach free functions that write globals, so the fixtures reset those
 * globals and manage the subscriptions around each test. The theme tests encode indices in colours
 * to learn which were drawn, and the purchase tests run the same checks for each upgrade in a
 * table.
 */
#include <set>

#include "engine/prefs/player_prefs.h"
#include "engine/render/render_settings.h"
#include "game/events/level_in_play.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/modules.h"
#include "level_flow/level_flow_fixture.h"

namespace level_flow {
namespace {

using Theme = Corvane::Framework::Level::LevelTheme;

// The handlers are plain functions with no object behind them, so what they observe has to live at
// namespace scope.
int g_nPlayerSpawned = 0;
void CountPlayerSpawned(EventsManager::PlayerCharacterController*) {
    ++g_nPlayerSpawned;
}
const LevelDataSO* g_spawnedLevel = nullptr;
void RecordLevelSpawned(const LevelDataSO* level) {
    g_spawnedLevel = level;
}

class LevelManagerTest : public LevelFlowTest {
protected:
    // GoogleTest constructs a new fixture object for each test, so resetting here keeps a count
    // from one test out of the next.
    LevelManagerTest() {
        g_nPlayerSpawned = 0;
        g_spawnedLevel = nullptr;
    }
    // The base fixture's members still exist while this body runs, so the hub can be used here; it
    // is null when no scene was built. Tests that never called Subscribe pass through here too, so
    // removing a handler that was not added has to be harmless.
    ~LevelManagerTest() override {
        if (hub) {
            hub->OnPlayerSpawned.Unsubscribe(&CountPlayerSpawned);
            hub->AfterLevelSpawned.Unsubscribe(&RecordLevelSpawned);
        }
    }
    // Call this after the scene is built, since the hub comes from the build, and before the
    // frames whose events are to be seen: an event raised earlier is not counted.
    void Subscribe() {
        hub->OnPlayerSpawned.Subscribe(&CountPlayerSpawned);
        hub->AfterLevelSpawned.Subscribe(&RecordLevelSpawned);
    }
};

TEST_F(LevelManagerTest, RegistersWithTheMotorAndCarriesHubAndRunData) {
    BuildWithChunks({MakeChunk("ChunkA"), MakeChunk("ChunkB")});
    EXPECT_EQ(motor->LevelManager(), manager);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(manager->GetComponent<EventsManager>(), hub);
    EXPECT_EQ(manager->GetComponent<InstanceDatas>(), datas);
    // The framework's static lookup has to find this same hub, otherwise framework code and game
    // code would raise and hear events on different objects.
    EXPECT_EQ(Corvane::Framework::Level::EventsManager::Hub(), hub);
    // The base's own hub, run data and controller are not made.
    EXPECT_EQ(manager->Events.get(), nullptr);
    EXPECT_EQ(manager->GetComponent<Corvane::Framework::Level::LevelController>(), nullptr);
}

// Frames are stepped one at a time so that each block sees a single loading stage. Stepping
// several at once would still reach the same end state but would no longer prove the order.
TEST_F(LevelManagerTest, SpawnsChunkControllerPlayerAndPaintOverThreeFrames) {
    GameObject* chunk = MakeChunk("ChunkA");
    BuildWithChunks({chunk, MakeChunk("ChunkB")});
    Subscribe();

    Frames(1);  // launch: chunk chosen, nothing spawned yet
    EXPECT_EQ(motor->GetState(), GameState::LAUNCHED_NEW_GAME);
    EXPECT_EQ(datas->nLevelChunkIndex, 0);
    EXPECT_EQ(manager->GetCurrentLevelChunk(), manager->listLevels[0].get());
    EXPECT_EQ(SpawnedChunk(), nullptr);

    Frames(1);  // the chunk, under the holder at the origin
    GameObject* spawned = SpawnedChunk();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->transform()->position(), engine::Vector3(0.0f));
    EXPECT_EQ(manager->controller.get(), nullptr);
    EXPECT_EQ(g_spawnedLevel, nullptr);

    Frames(1);  // announced, controller taken and told its level
    EXPECT_EQ(g_spawnedLevel, manager->listLevels[0].get());
    LevelController* ctrl = manager->controller.get();
    ASSERT_EQ(ctrl, spawned->GetComponent<LevelController>());
    EXPECT_EQ(ctrl->level.get(), manager->listLevels[0].get());
    // Handlers of the spawn event run in a frame that ends with no player and no paint, so they
    // can't rely on either.
    EXPECT_EQ(g_nPlayerSpawned, 0);
    EXPECT_TRUE(Row(ctrl->aSplines[0]->gameObject()).empty());

    Frames(1);  // player, then paint
    EXPECT_EQ(g_nPlayerSpawned, 1);
    EXPECT_NE(platform->transform()->Find("Player"), nullptr);
    // Seven pieces is the full row for this path; PaintRowSkipsTheDangerStretchWithFloatStepping
    // lists their places.
    EXPECT_EQ(Row(ctrl->aSplines[0]->gameObject()).size(), 7u);
    // Several load failures only log and carry on, so a clean end state is not enough: the log
    // must hold no error either.
    EXPECT_EQ(log.levels.end(),
              std::find(log.levels.begin(), log.levels.end(), engine::LogLevel::Error));
}

// The mechanics' view of the level in play: the run data always, the chunk's members only once
// its controller is taken, and a player registered there.
TEST_F(LevelManagerTest, AnswersTheLevelInPlayFromItsChunkController) {
    using Corvane::Game::LevelManagement::LevelInPlay;
    BuildWithChunks({MakeChunk("ChunkA"), MakeChunk("ChunkB")});
    LevelInPlay* level = Corvane::Game::Modules::LevelInPlay();
    ASSERT_EQ(level, static_cast<LevelInPlay*>(manager));
    EXPECT_EQ(level->RunData(), datas);

    Frames(2);  // chunk spawned, controller not yet taken
    // Before the controller is taken these answers are null pointers, not empty lists, so a caller
    // has to test the pointer before using it. The run data above is already there at this point.
    EXPECT_EQ(level->LevelPlayer(), nullptr);
    EXPECT_EQ(level->LevelEnemyTowers(), nullptr);
    EXPECT_EQ(level->LevelSplines(), nullptr);
    // Registering a player with no controller to hold it must do nothing; the call passes by
    // returning.
    level->SetLevelPlayer(nullptr);

    Frames(2);
    LevelController* ctrl = manager->controller.get();
    ASSERT_NE(ctrl, nullptr);
    // The answer is the address of the controller's own field, not a copy. That is why the player
    // registered below can be read back through the same call.
    EXPECT_EQ(level->LevelPlayer(), &ctrl->player);
    EXPECT_EQ(level->LevelEnemyTowers(), &ctrl->listEnemyTowers);
    EXPECT_EQ(level->LevelSplines(), &ctrl->aSplines);
    EXPECT_EQ(ctrl->listEnemyTowers.size(), 1u);
    auto* player =
        eng->CreateGameObject("Registered")
            ->AddComponent<Corvane::Game::LevelMechanics::Character::PlayerCharacterController>();
    level->SetLevelPlayer(player);
    EXPECT_EQ(ctrl->GetPlayer(), player);
    EXPECT_EQ(level->LevelPlayer()->get(), player);
}

TEST_F(LevelManagerTest, PaintRowSkipsTheDangerStretchWithFloatStepping) {
    BuildWithChunks({MakeChunk("ChunkA"), MakeChunk("ChunkB")});
    Frames(4);
    const std::vector<SplinePositioner*> row = Row(manager->controller->aSplines[0]->gameObject());
    // Places are 1.4 apart, starting at 0, with one left out: 4.2 + 1.4 = 5.6 falls in the danger
    // stretch, so the row goes on at 7.0. The step after 9.8 would be 11.2, past the end, which
    // leaves seven pieces.
    const std::vector<double> expected = {0.0, 1.4, 2.8, 4.2, 7.0, 8.4, 9.8};
    ASSERT_EQ(row.size(), expected.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        // The fraction is scaled by 10 to compare in path units, so 0.14 reads as 1.4. The
        // tolerance is there because the places are reached by adding floats, which drifts
        // slightly from the exact decimals.
        EXPECT_NEAR(row[i]->GetFraction() * 10.0, expected[i], 1e-4) << i;
        EXPECT_EQ(row[i]->GetPath(), manager->controller->aSplines[0].get());
        // Size and turn are checked as ranges, not values, so the test holds whatever is drawn for
        // a piece.
        const float s = row[i]->transform()->localScale().x;
        EXPECT_GE(s, 0.8f);
        EXPECT_LE(s, 1.0f);
        const float yaw = row[i]->rotationOffset.y;
        EXPECT_GE(yaw, 0.0f);
        EXPECT_LE(yaw, 45.0f);
    }
}

TEST_F(LevelManagerTest, SwitchLaysAGrowingRowEveryTime) {
    GameObject* chunk = MakeChunk("ChunkA");
    // The second path goes onto the chunk before the scene is built, so the spawned copy already
    // has it when the controller is taken.
    AddPath(chunk, "Second", 10.0f, 0.5, 0.6);
    BuildWithChunks({chunk, MakeChunk("ChunkB")});
    Frames(4);
    SplinePath* second = manager->controller->aSplines[1].get();
    hub->PlayerSwitchedSpline(nullptr, manager->controller->aSplines[0].get(), second);
    std::vector<SplinePositioner*> row = Row(second->gameObject());
    ASSERT_EQ(row.size(), 7u);
    // The row exists at full length as soon as the switch returns, but its pieces have no size
    // until the tween has stepped.
    EXPECT_EQ(row[0]->transform()->localScale().x, 0.0f);
    Frames(70);  // the grow tween lasts 1 s
    for (SplinePositioner* p : row) {
        EXPECT_GE(p->transform()->localScale().x, 0.8f);
        EXPECT_LE(p->transform()->localScale().x, 1.0f);
    }
    hub->PlayerSwitchedSpline(nullptr, manager->controller->aSplines[0].get(), second);
    // A second switch to the same path neither clears nor reuses the first row: 7 pieces from
    // before plus 7 new ones.
    EXPECT_EQ(Row(second->gameObject()).size(), 14u);
}

// The rows for the paths a junction leads to are made while the level loads; a switch puts them
// on their path as a fresh row would be, and the next level prepares rows for its own paths.
TEST_F(LevelManagerTest, EachLevelLaysPreparedRowsOnItsOwnPaths) {
    GameObject* first = MakeChunk("ChunkA");
    AddPath(first, "Second", 10.0f, 0.5, 0.6);
    GameObject* next = MakeChunk("ChunkB");
    AddPath(next, "Second", 10.0f, 0.5, 0.6);
    // Both chunks carry a second path, so a row prepared for the first level and wrongly kept
    // would show up on the second.
    BuildWithChunks({first, next});
    for (int nLevel = 1; nLevel <= 2; ++nLevel) {
        SCOPED_TRACE(nLevel);
        if (nLevel > 1) {  // launched now, not in the first frame
            // The current level is the highest finished one plus one, so storing 1 here makes the
            // next launch play level 2, which uses the second chunk.
            stats->SetMaxFinishedLevel(nLevel - 1);
            motor->LaunchNewGame(false);
        }
        // The first level spends one extra frame on its own launch. The second was launched by the
        // call above, so it reaches the same stage a frame sooner; one more frame then lays the
        // level in both cases.
        Frames(nLevel > 1 ? 2 : 3);
        EXPECT_FALSE(manager->IsLevelLaid());
        Frames(1);
        ASSERT_TRUE(manager->IsLevelLaid());
        LevelController* ctrl = manager->controller.get();
        ASSERT_NE(ctrl, nullptr);
        ASSERT_EQ(ctrl->aSplines.size(), 2u);
        SplinePath* to = ctrl->aSplines[1].get();
        // Prepared rows must stay off their path until the switch, or the player would see paint
        // on a path not yet chosen.
        EXPECT_TRUE(Row(to->gameObject()).empty());
        hub->PlayerSwitchedSpline(nullptr, ctrl->aSplines[0].get(), to);
        const std::vector<SplinePositioner*> row = Row(to->gameObject());
        const std::vector<double> expected = {0.0, 1.4, 2.8, 4.2, 7.0, 8.4, 9.8};
        ASSERT_EQ(row.size(), expected.size());
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_NEAR(row[i]->GetFraction() * 10.0, expected[i], 1e-4) << i;
            EXPECT_EQ(row[i]->GetPath(), to);
            // This also covers the parents: a piece that is active itself but still sits under an
            // inactive holder would fail here.
            EXPECT_TRUE(row[i]->gameObject()->activeInHierarchy()) << i;
            EXPECT_EQ(row[i]->transform()->localScale().x, 0.0f) << i;  // grows from nothing
            std::vector<SplinePositioner*> positioners;
            row[i]->gameObject()->GetComponents(positioners);
            // Laying a prepared piece must leave a single positioner on it. With two, each could
            // put the same object at a different place.
            EXPECT_EQ(positioners.size(), 1u) << i;
        }
    }
}

TEST_F(LevelManagerTest, SwitchWithoutTargetPathOnlyLogs) {
    BuildWithChunks({MakeChunk("ChunkA"), MakeChunk("ChunkB")});
    Frames(4);
    // Clears the messages of the load so that the count below belongs to the switch alone.
    log.Clear();
    hub->PlayerSwitchedSpline(nullptr, manager->controller->aSplines[0].get(), nullptr);
    EXPECT_EQ(log.Count("TO SPLINE COMPUTER NOT FOUND!"), 1);
    // The failed switch leaves the row laid at load time as it was, with nothing added and nothing
    // removed.
    EXPECT_EQ(Row(manager->controller->aSplines[0]->gameObject()).size(), 7u);
}

TEST_F(LevelManagerTest, ChunkWithoutControllerEndsBeforePlayerAndPaint) {
    BuildWithChunks({MakeChunk("NoController", 1, false), MakeChunk("ChunkB")});
    Subscribe();
    // A normal load is done after four frames; the two extra ones would reveal a player or paint
    // that comes late.
    Frames(6);
    EXPECT_EQ(manager->controller.get(), nullptr);
    EXPECT_EQ(g_nPlayerSpawned, 0);
    // The path is present in this chunk, so the row is empty because the load stopped, not because
    // there was nowhere to lay it.
    EXPECT_TRUE(Row(SpawnedChunk()->transform()->Find("Path")->gameObject()).empty());
    bool bFound = false;
    // Lines and levels are parallel arrays, so the index of the matching text also gives the
    // severity it was logged with.
    for (std::size_t i = 0; i < log.lines.size(); ++i)
        if (log.lines[i].find(" <color='red'>LEVEL CONTROLLER null! : </color>NoController") !=
            std::string::npos) {
            bFound = true;
            EXPECT_EQ(log.levels[i], engine::LogLevel::Error);
        }
    EXPECT_TRUE(bFound);
}

// Unlike a missing controller, a missing path ends only the paint step: the controller is taken
// and the player still arrives.
TEST_F(LevelManagerTest, ChunkWithoutPathSpawnsThePlayerButNoPaint) {
    BuildWithChunks({MakeChunk("NoPath", 1, true, false), MakeChunk("ChunkB")});
    Subscribe();
    Frames(4);
    EXPECT_NE(manager->controller.get(), nullptr);
    EXPECT_EQ(g_nPlayerSpawned, 1);
    EXPECT_EQ(log.Count("NO SPLINE COMPUTER IN LEVEL CHUNK!"), 1);
}

TEST_F(LevelManagerTest, LevelsPlayTheListInOrderThenRandomEntriesButTheFirst) {
    BuildWithChunks({MakeChunk("C0"), MakeChunk("C1"), MakeChunk("C2"), MakeChunk("C3")});
    Frames(1);
    // Levels count from 1 and list entries from 0. With 2 levels finished, the launch plays level
    // 3 and takes entry 2.
    for (int nLevel = 1; nLevel <= 4; ++nLevel) {
        stats->SetMaxFinishedLevel(nLevel - 1);
        motor->LaunchNewGame(false);
        EXPECT_EQ(datas->GetCurrentLevel(), nLevel);
        EXPECT_EQ(datas->nLevelChunkIndex, nLevel - 1);
        EXPECT_EQ(manager->GetCurrentLevelChunk(),
                  manager->listLevels[static_cast<std::size_t>(nLevel - 1)].get());
        Frames(1);
    }
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        // Stores 4 to 10 finished levels, so each launch plays level 5 to 11, all past the end of
        // the four-entry list. The launch argument alternates to show that the choice does not
        // depend on it.
        stats->SetMaxFinishedLevel(4 + i % 7);
        motor->LaunchNewGame(i % 2 == 0);
        seen.insert(datas->nLevelChunkIndex);
        Frames(1);
    }
    // Entry 0 must not come back once the list has been played through. Sixty even draws over
    // three entries would miss one of them less than once in a billion runs.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST_F(LevelManagerTest, LevelNumberOfAnAsset) {
    BuildWithChunks({MakeChunk("C0"), MakeChunk("C1")});
    EXPECT_EQ(manager->GetLevelNumber(manager->listLevels[0].get()), 1);
    EXPECT_EQ(manager->GetLevelNumber(manager->listLevels[1].get()), 2);
    // A valid asset that is not in the manager's list gets the same answer as null: -1, which
    // can't be mistaken for a level number because those start at 1.
    LevelDataSO* stray = MakeLevel(MakeChunk("Stray"), "Stray");
    EXPECT_EQ(manager->GetLevelNumber(stray), -1);
    EXPECT_EQ(manager->GetLevelNumber(nullptr), -1);
}

// Three themes whose colours name their theme and slot: sky (t, s), ground (t, 100 + g),
// road (t, 200 + g).
std::vector<Theme> NumberedThemes() {
    std::vector<Theme> themes(3);
    for (int t = 0; t < 3; ++t) {
        // The red channel holds ten times the theme. Theme 2 with sky 1 is (20, 1, 0) and its
        // ground 3 is (20, 103, 0), so no two entries share a colour and each can be traced back
        // to its source.
        const auto tb = static_cast<std::uint8_t>(t * 10);
        // There are as many skies as themes because later levels use the theme's position as the
        // sky index; with fewer skies, theme 2 would have no entry to take.
        for (int s = 0; s < 3; ++s)
            themes[t].acolSkyColors.push_back({tb, static_cast<std::uint8_t>(s), 0, 255});
        for (int g = 0; g < 4; ++g) {
            themes[t].acolGroundColors.push_back({tb, static_cast<std::uint8_t>(100 + g), 0, 255});
            themes[t].acolRoadColors.push_back({tb, static_cast<std::uint8_t>(200 + g), 0, 255});
        }
    }
    return themes;
}

engine::Color Float(int r, int g, int b) {
    // Colours are compared exactly, so the expected value is formed by dividing each byte by 255
    // in float; 20 becomes 20.0f / 255.0f.
    return engine::Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                         static_cast<float>(b) / 255.0f, 1.0f);
}

class LevelThemeTest : public LevelManagerTest {
protected:
    void Build() {
        BuildWith([&] {
            manager->listLevels.emplace_back(MakeLevel(MakeChunk("C0"), "C0"));
            manager->listLevels.emplace_back(MakeLevel(MakeChunk("C1"), "C1"));
            manager->aLevelThemes = NumberedThemes();
            sky = MakeMaterial();
            manager->matSkybox = sky;
            // Two materials of each kind let ReadBack prove that the colour reaches the whole list
            // and not just its first entry.
            for (int i = 0; i < 2; ++i) {
                manager->amatGroundMaterials.emplace_back(MakeMaterial());
                manager->amatRoadMaterials.emplace_back(MakeMaterial());
            }
        });
    }
    // Theme and ground index read back from the colours the theme left.
    void ReadBack(int& theme, int& skyIndex, int& ground) const {
        // Fog and skybox tint must carry the same sky colour, so reading the fog is enough to find
        // both the theme and the sky.
        const engine::Color fog = engine::RenderSettings::Current().fogColor;
        EXPECT_EQ(fog, this->sky->material()->GetColor(engine::Material::kTintColor));
        // Rounding comes before the integer division: a channel that reads back as 19.9999 must
        // count as 20 and give theme 2, where truncation would give theme 1.
        theme = static_cast<int>(std::lround(fog.r * 255.0f)) / 10;
        skyIndex = static_cast<int>(std::lround(fog.g * 255.0f));
        const engine::Color g0 = manager->amatGroundMaterials[0]->material()->color();
        const engine::Color r0 = manager->amatRoadMaterials[0]->material()->color();
        EXPECT_EQ(g0, manager->amatGroundMaterials[1]->material()->color());
        EXPECT_EQ(r0, manager->amatRoadMaterials[1]->material()->color());
        ground = static_cast<int>(std::lround(g0.g * 255.0f)) - 100;
        // The road colour uses the index drawn for the ground, from the same theme.
        EXPECT_EQ(r0, Float(theme * 10, 200 + ground, 0));
        EXPECT_EQ(g0, Float(theme * 10, 100 + ground, 0));
    }
    // Null until Build has run, so ReadBack must not be called before it.
    engine::MaterialAsset* sky = nullptr;
};

TEST_F(LevelThemeTest, LevelOneGetsThemeZeroAndSkyZeroWithRandomGround) {
    Build();
    Frames(1);
    std::set<int> grounds;
    // No level is finished between launches, so all forty play level 1 and only the ground may
    // vary. Even draws would miss one of the four grounds about once in 25,000 runs.
    for (int i = 0; i < 40; ++i) {
        motor->LaunchNewGame(false);
        ASSERT_EQ(datas->GetCurrentLevel(), 1);
        int theme = -1, skyIndex = -1, ground = -1;
        ReadBack(theme, skyIndex, ground);
        EXPECT_EQ(theme, 0);
        EXPECT_EQ(skyIndex, 0);
        ASSERT_TRUE(datas->levelTheme.has_value());
        // The colours differ from theme to theme, so an equal sky list proves which theme the run
        // data holds.
        EXPECT_EQ(datas->levelTheme->acolSkyColors, manager->aLevelThemes[0].acolSkyColors);
        grounds.insert(ground);
        Frames(1);
    }
    EXPECT_EQ(grounds, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(LevelThemeTest, LaterLevelsTakeTheSkyAtTheThemesOwnPosition) {
    Build();
    Frames(1);
    std::set<int> themes;
    for (int i = 0; i < 40; ++i) {
        // Plays levels 2 to 41, none of which is the special first level.
        stats->SetMaxFinishedLevel(1 + i);
        motor->LaunchNewGame(false);
        int theme = -1, skyIndex = -1, ground = -1;
        ReadBack(theme, skyIndex, ground);
        // Only the theme is drawn; the sky follows from it. Theme 2 leaves a fog of (20, 2, 0),
        // which reads back as 2 and 2.
        EXPECT_EQ(skyIndex, theme);
        ASSERT_TRUE(datas->levelTheme.has_value());
        EXPECT_EQ(datas->levelTheme->acolGroundColors,
                  manager->aLevelThemes[static_cast<std::size_t>(theme)].acolGroundColors);
        themes.insert(theme);
        Frames(1);
    }
    EXPECT_EQ(themes, (std::set<int>{0, 1, 2}));
}

TEST_F(LevelThemeTest, NoThemesLeaveEverythingAlone) {
    BuildWith([&] {
        manager->listLevels.emplace_back(MakeLevel(MakeChunk("C0"), "C0"));
        manager->listLevels.emplace_back(MakeLevel(MakeChunk("C1"), "C1"));
    });
    // The fog is read before the launch frame and compared with itself, so the test does not
    // depend on which colour was set earlier.
    const engine::Color fog = engine::RenderSettings::Current().fogColor;
    Frames(1);
    EXPECT_EQ(engine::RenderSettings::Current().fogColor, fog);
    EXPECT_FALSE(datas->levelTheme.has_value());
}

// --- purchases ---------------------------------------------------------------------------------

struct UpgradeCase {
    // The preference key under which the upgrade's level is stored.
    const char* strKey;
    void (*click)(EventsManager* hub);
    // A pointer to member names the event without needing a hub, which does not exist yet when
    // this table is initialised; the fixture applies it to the hub of its own scene.
    engine::Event<void(std::int32_t, std::int32_t)> EventsManager::*purchase;
    // Used in the expected log text and also as the test-name suffix, so it must be unique and
    // hold only letters, digits or underscores.
    const char* strName;
};

const UpgradeCase kUpgradeCases[] = {
    {"PlayerMovementSpeedLevel",
     [](EventsManager* h) { h->ButtonPlayerMovementSpeedUpgradeClick(); },
     &EventsManager::OnPlayerMovementSpeedUpgrade, "PlayerMovementSpeed"},
    {"PlayerCapacityLevel", [](EventsManager* h) { h->ButtonPlayerCapacityUpgradeClick(); },
     &EventsManager::OnPlayerCapacityUpgrade, "PlayerCapacity"},
    {"PlayerDamagePowerLevel", [](EventsManager* h) { h->ButtonPlayerDamagePowerUpgradeClick(); },
     &EventsManager::OnPlayerDamagePowerUpgrade, "PlayerDamagePower"},
    {"PlayerMinionPowerLevel", [](EventsManager* h) { h->ButtonPlayerMinionPowerUpgradeClick(); },
     &EventsManager::OnPlayerMinionPowerUpgrade, "PlayerMinionPower"},
};

struct Purchase {
    std::int32_t nLevel = 0;
    std::int32_t nPrice = 0;
    // The stored level at the moment the event ran, which shows whether storing comes before the
    // announcement.
    std::int32_t nStoredLevelSeen = 0;
    // Must be set before a purchase is made, because the handler reads the preferences with it.
    const char* strKey = nullptr;
    int nCount = 0;
};
Purchase g_purchase;
void RecordPurchase(std::int32_t nLevel, std::int32_t nPrice) {
    g_purchase.nLevel = nLevel;
    g_purchase.nPrice = nPrice;
    // Subscribed after the manager: its handler has stored the level already.
    g_purchase.nStoredLevelSeen = engine::PlayerPrefs::GetInt(g_purchase.strKey, 1);
    ++g_purchase.nCount;
}

class PurchaseTest : public LevelManagerTest, public ::testing::WithParamInterface<UpgradeCase> {
protected:
    void SetUp() override {
        BuildWithChunks({MakeChunk("C0"), MakeChunk("C1")});
        Frames(1);
        // This also clears the key, so the key has to be assigned after the reset and before the
        // handler is subscribed.
        g_purchase = {};
        g_purchase.strKey = GetParam().strKey;
        (hub->*GetParam().purchase).Subscribe(&RecordPurchase);
    }
    void TearDown() override { (hub->*GetParam().purchase).Unsubscribe(&RecordPurchase); }
    void Click() { GetParam().click(hub); }
};

TEST_P(PurchaseTest, PriceTableAndExactPriceLeavesZero) {
    // The level is the one held before buying. All four rows fit 1000 + 200 x level: level 50
    // costs 1000 + 10000 = 11000. Level 99 is the last that can be upgraded.
    const struct {
        int nLevel;
        int nPrice;
    } prices[] = {{1, 1200}, {2, 1400}, {50, 11000}, {99, 20800}};
    for (const auto& row : prices) {
        engine::PlayerPrefs::SetInt(GetParam().strKey, row.nLevel);
        // Exactly the price, to show that having just enough coins is accepted and leaves zero.
        inventory->SetCoinsCount(row.nPrice);
        g_purchase.nCount = 0;
        Click();
        ASSERT_EQ(g_purchase.nCount, 1) << row.nLevel;
        EXPECT_EQ(g_purchase.nLevel, row.nLevel + 1);
        EXPECT_EQ(g_purchase.nPrice, row.nPrice);
        EXPECT_EQ(g_purchase.nStoredLevelSeen, row.nLevel + 1);
        EXPECT_EQ(inventory->GetCoinsCount(), 0);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(GetParam().strKey, 1), row.nLevel + 1);
    }
}

TEST_P(PurchaseTest, MissingKeyReadsAsLevelOne) {
    inventory->SetCoinsCount(5000);
    Click();
    // With no stored level the purchase starts from 1, so it reaches level 2 for 1200 and leaves
    // 5000 - 1200 = 3800.
    EXPECT_EQ(g_purchase.nLevel, 2);
    EXPECT_EQ(g_purchase.nPrice, 1200);
    EXPECT_EQ(inventory->GetCoinsCount(), 3800);
}

TEST_P(PurchaseTest, MaximumLevelOnlyLogs) {
    engine::PlayerPrefs::SetInt(GetParam().strKey, 100);
    // Far more than any price, so the refusal can only come from the level limit.
    inventory->SetCoinsCount(1000000);
    log.Clear();
    Click();
    Click();
    EXPECT_EQ(g_purchase.nCount, 0);
    EXPECT_EQ(inventory->GetCoinsCount(), 1000000);
    EXPECT_EQ(log.Count(std::string("Max. ") + GetParam().strName + " reached (LV 100) "), 2);
}

TEST_P(PurchaseTest, ShortageOnlyLogs) {
    engine::PlayerPrefs::SetInt(GetParam().strKey, 2);
    // One coin below the 1400 that level 2 costs; together with the exact-price test this pins the
    // limit to the coin.
    inventory->SetCoinsCount(1399);
    log.Clear();
    Click();
    EXPECT_EQ(g_purchase.nCount, 0);
    EXPECT_EQ(inventory->GetCoinsCount(), 1399);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GetParam().strKey, 1), 2);
    EXPECT_EQ(log.Count(std::string("Not enough money 1400  /  1399 to update lvl of ") +
                        GetParam().strName + " to 3"),
              1);
}

// Runs each purchase test once per table row, with the upgrade's name in the test name so that a
// failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(Upgrades, PurchaseTest, ::testing::ValuesIn(kUpgradeCases),
                         [](const auto& info) { return std::string(info.param.strName); });

// --- save data ---------------------------------------------------------------------------------

TEST_F(LevelManagerTest, SaveDataNeedsANonEmptySaveString) {
    BuildWithChunks({MakeChunk("C0"), MakeChunk("C1")});
    const LevelDataSO* level = manager->listLevels[0].get();
    EXPECT_FALSE(manager->IsLevelSaveDataExists(level));
    EXPECT_FALSE(manager->LoadLevelSaveData(level, nullptr));
    // A key that exists but holds an empty string counts as no save, so checking for the key alone
    // would be wrong.
    engine::PlayerPrefs::SetString("Level0_save", "");
    EXPECT_FALSE(manager->IsLevelSaveDataExists(level));
    // Any text is enough, as the content is not checked here. The key counts from 0, unlike
    // GetLevelNumber, which gives 1 for the same asset.
    engine::PlayerPrefs::SetString("Level0_save", "x");
    EXPECT_TRUE(manager->IsLevelSaveDataExists(level));
    EXPECT_TRUE(manager->LoadLevelSaveData(level, nullptr));
    manager->SaveLevelsProgression();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Level1_save"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Level0_meta"));
}

// --- level end ---------------------------------------------------------------------------------

TEST_F(LevelManagerTest, FirstInputStartsTheLevelAndCompletionFinishesAsWon) {
    BuildWithChunks({MakeChunk("C0"), MakeChunk("C1")});
    Frames(4);
    // The handler is passed as a plain function pointer and can't capture, so the result goes
    // through a static. It is reset separately because a static is initialised only once, even
    // when the test is repeated in one process.
    static std::int32_t nStarted = 0;
    nStarted = 0;
    engine::Connection started =
        hub->OnLevelStart.Connect(+[](std::int32_t nLevel) { nStarted = nLevel; });
    motor->GameGotFirstInputAfterGameStart();
    EXPECT_EQ(nStarted, 1) << "the first input starts the run's level";
    motor->StartGame();
    datas->nScore = 7;
    hub->CompleteLevel(1);
    EXPECT_TRUE(datas->bIsLevelFinished);
    EXPECT_EQ(motor->GetState(), GameState::FINISHED);
    // Winning raises the highest finished level from 0 to 1, which is what moves the next launch
    // on to level 2.
    EXPECT_EQ(stats->GetMaxFinishedLevel(), 1);
}

TEST_F(LevelManagerTest, FailureZeroesTheScoreAndFinishesAsLost) {
    BuildWithChunks({MakeChunk("C0"), MakeChunk("C1")});
    Frames(4);
    motor->StartGame();
    // A score other than zero, so that the reset on failure can be seen.
    datas->nScore = 7;
    hub->FailLevel(1);
    EXPECT_TRUE(datas->bIsLevelFinished);
    EXPECT_EQ(datas->nScore, 0);
    EXPECT_EQ(motor->GetState(), GameState::FINISHED);
    // A lost level does not count as finished, so the next launch plays it again.
    EXPECT_EQ(stats->GetMaxFinishedLevel(), 0);
}

}  // namespace
}  // namespace level_flow
