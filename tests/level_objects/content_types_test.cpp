// Level and unit data assets read from content files of a test's own folder.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/asset_database.h"
#include "engine/content/load_error.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/level_data/level_data_so.h"
#include "game/level_management/level_meta_data_so.h"
#include "game/level_mechanics/character/building_unit_so.h"
#include "game/level_mechanics/character/character_unit_so.h"
#include "game/units/base_unit_so.h"
#include "game/utility/auxiliary/gizmo_indicator_drawer_so.h"
#include "paintline_paths.h"
#include "support/case_name.h"

namespace {

using namespace Corvane::Game;
using LevelMechanics::Character::BuildingType;
using LevelMechanics::Character::BuildingUnitSO;
using LevelMechanics::Character::CharacterUnitSO;
using LevelMechanics::Character::NPCType;

// Gives each test an engine over a content folder of its own. A test writes JSON with Write, reads
// it back with Load using the same relative path, and the destructor takes the folder away again.
class ContentTypesTest : public ::testing::Test {
protected:
    ContentTypesTest() {
        engine::Log::SetConsole(false);
        // The process id keeps test processes running side by side apart, and the counter
        // separates fixtures within one process. It is static because gtest builds a new fixture
        // object for each test.
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("pl_level_objects_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        // Copied before the engine is built over the folder. This overload throws when the copy
        // fails, so a wrong source path fails the test at setup and not at some later load.
        std::filesystem::copy_file(
            std::filesystem::path(PAINTLINE_SOURCE_DIR) / "content" / "layers.json",
            dir / "layers.json");
        engine::EngineConfig config;
        config.contentDir = dir.string();
        eng = std::make_unique<engine::Engine>(config);
    }
    ~ContentTypesTest() override {
        // The engine goes first, while its content folder still exists. Left to member destruction
        // it would outlive the folder, since members are destroyed only after this body has run.
        eng.reset();
        std::error_code ec;
        // The error_code overload reports failure without throwing. An exception escaping a
        // destructor would end the whole test run, which a leftover temporary folder is not worth.
        std::filesystem::remove_all(dir, ec);
        // The console switch is a static call and not tied to one engine, so it is put back for
        // whatever test runs next.
        engine::Log::SetConsole(true);
    }
    // Creates the parent folders first, as an ofstream does not make them. Binary mode keeps the
    // text byte for byte, and the temporary stream closes at the end of its statement, so the file
    // is complete before a following Load.
    void Write(const std::string& path, const std::string& text) {
        const std::filesystem::path p = dir / path;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // Goes through the database that belongs to this fixture's engine. A refused file gives null,
    // with the reason in error when one is passed. Tests don't delete the result.
    template <class T>
    T* Load(const std::string& path, engine::LoadError* error = nullptr) {
        return engine::AssetDatabase::Of(*eng).Load<T>(path, error);
    }

    // Declared before eng, so that even plain member destruction would drop the engine ahead of
    // the path.
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> eng;
};

// These defaults show through in loaded assets too: a field left out of a content file keeps the
// value set here, as the tests below check with the speed of 5 and the sphere radius of 1.
TEST(UnitDefaults, NewDefinitionsStartAsDocumented) {
    CharacterUnitSO character;
    EXPECT_EQ(character.fOriginalMovementSpeed, 5.0f);
    EXPECT_EQ(character.fOriginalRotationSpeed, 5.0f);
    EXPECT_FALSE(character.bIsPlayer);
    EXPECT_EQ(character.npcType, NPCType::None);
    EXPECT_FALSE(character.bIsPooled);
    EXPECT_TRUE(character.strName.empty());
    EXPECT_FALSE(character.trPrefab);

    BuildingUnitSO building;
    EXPECT_EQ(building.buildingType, BuildingType::None);

    Utility::Auxiliary::GizmoIndicatorDrawerSO gizmo;
    EXPECT_EQ(gizmo.shape, Utility::Auxiliary::GizmoIndicatorDrawerSO::Shape::Sphere);
    EXPECT_EQ(gizmo.color, engine::Color(0, 0, 1, 1));
    EXPECT_EQ(gizmo.fSphereRadius, 1.0f);
    EXPECT_EQ(gizmo.v3CubeDimensions, engine::Vector3(1.0f));
    EXPECT_FALSE(gizmo.mesh);

    LevelManagement::LevelMetaDataSO meta;
    EXPECT_FALSE(meta.bIsTutorialPassed);
    EXPECT_EQ(meta.playerMetaMax.nCapacityLevel, 0);
    EXPECT_EQ(meta.customerMetaIncreaseRate.fVIPProbabilityIncreasePerLevel, 0.0f);
    EXPECT_TRUE(meta.anVIPProbabilityLevelPrices.empty());
}

// Content may store an enum as a bare number, so renumbering a value would change the meaning of
// files already written: a file with npcType 3 has to go on reading as Enemy.
TEST(UnitDefaults, EnumValuesAreTheDocumentedNumbers) {
    EXPECT_EQ(static_cast<int>(NPCType::Player), 1);
    EXPECT_EQ(static_cast<int>(NPCType::Minion), 2);
    EXPECT_EQ(static_cast<int>(NPCType::Enemy), 3);
    EXPECT_EQ(static_cast<int>(BuildingType::TeamBase), 1);
    EXPECT_EQ(static_cast<int>(BuildingType::Tower), 2);
    EXPECT_EQ(static_cast<int>(BuildingType::Cave), 3);
    // Checked while compiling, so a changed underlying type stops the build before any test runs.
    static_assert(sizeof(NPCType) == 4 && sizeof(BuildingType) == 4);
}

// The dotted name is what a content file gives as its "type", so it has to stay the same when a
// C++ class or namespace is renamed. The name is streamed into the failure because the loop would
// otherwise hide which entry was not found.
TEST(TypeRegistry, EveryTypeIsFoundByItsDottedName) {
    for (const char* name :
         {"Corvane.Game.LevelManagement.LevelDataSO",
          "Corvane.Game.LevelManagement.LevelMetaDataSO", "Corvane.Game.LevelMechanics.BaseUnitSO",
          "Corvane.Game.LevelMechanics.Character.CharacterUnitSO",
          "Corvane.Game.LevelMechanics.Character.BuildingUnitSO",
          "Corvane.Game.Utility.Auxiliary.GizmoIndicatorDrawerSO",
          "Corvane.Game.Utility.Auxiliary.GizmoIndicatorDrawer",
          "Corvane.Game.LevelMechanics.Building.EnemyTowerController",
          "Corvane.Game.LevelMechanics.Building.UpgradeBuildingController",
          "Corvane.Game.LevelMechanics.Building.MinionBuildingController",
          "Corvane.Game.LevelMechanics.Zone.DangerZoneTriggerController",
          "Corvane.Game.LevelManagement.TutorialBoundaryController",
          "Corvane.Game.LevelMechanics.Collectible.CollectibleController"})
        EXPECT_NE(engine::TypeInfo::Find(name), nullptr) << name;
    // The base link is registered separately from the name, so it gets a check of its own. The
    // gizmo drawer asset counts as a unit definition as well.
    EXPECT_TRUE(CharacterUnitSO::StaticType().IsOrDirectlyDerives(
        LevelMechanics::BaseUnitSO::StaticType()));
    EXPECT_TRUE(Utility::Auxiliary::GizmoIndicatorDrawerSO::StaticType().IsOrDirectlyDerives(
        LevelMechanics::BaseUnitSO::StaticType()));
}

// The two strings are raw JSON values pasted into the file text. A number stands bare, as in 3,
// while a name has to bring its own quotes, as in "Minion".
struct EnumCase {
    const char* npcType;
    NPCType npc;
    const char* buildingType;
    BuildingType building;
};
class EnumFromContent : public ContentTypesTest, public ::testing::WithParamInterface<EnumCase> {};

TEST_P(EnumFromContent, NumbersAndNamesReadBack) {
    const EnumCase& c = GetParam();
    // The value lands between the opening text and three closing braces, which end the fields, the
    // asset and the root object. With the first case the file ends in {"npcType": 3}}}.
    Write("units/enemy.json",
          std::string(R"({"asset": {"type": "Corvane.Game.LevelMechanics.Character.CharacterUnitSO",
              "fields": {"npcType": )") +
              c.npcType + "}}}");
    Write("units/tower.json",
          std::string(R"({"asset": {"type": "Corvane.Game.LevelMechanics.Character.BuildingUnitSO",
              "fields": {"buildingType": )") +
              c.buildingType + "}}}");
    engine::LoadError error;
    const CharacterUnitSO* unit = Load<CharacterUnitSO>("units/enemy.json", &error);
    ASSERT_NE(unit, nullptr) << error.ToString();
    EXPECT_EQ(unit->npcType, c.npc);
    // The file sets only npcType, so the speed has to keep its default.
    EXPECT_EQ(unit->fOriginalMovementSpeed, 5.0f);
    const BuildingUnitSO* building = Load<BuildingUnitSO>("units/tower.json", &error);
    ASSERT_NE(building, nullptr) << error.ToString();
    EXPECT_EQ(building->buildingType, c.building);
}

// The cases cover numbers alone, names alone, and zero, which must read as None and be accepted
// like the other values.
INSTANTIATE_TEST_SUITE_P(
    Values, EnumFromContent,
    ::testing::Values(EnumCase{"3", NPCType::Enemy, "2", BuildingType::Tower},
                      EnumCase{"\"Minion\"", NPCType::Minion, "\"Cave\"", BuildingType::Cave},
                      EnumCase{"0", NPCType::None, "1", BuildingType::TeamBase}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in a case name. The second case joins
        // to "Minion"_"Cave" with its quotes, so the text goes through CaseIdentifier first.
        return testing_support::CaseIdentifier(std::string(info.param.npcType) + "_" +
                                               info.param.buildingType);
    });

TEST_F(ContentTypesTest, CharacterUnitReadsEveryField) {
    // The unit refers to this template through its "asset:" path, so the file has to exist before
    // the unit is loaded.
    Write("templates/minion.json", R"({"template": {"name": "Minion"}})");
    Write("units/minion.json", R"({"asset": {
        "type": "Corvane.Game.LevelMechanics.Character.CharacterUnitSO",
        "fields": {"strName": "Minion", "strDescription": "Runs and explodes",
                   "spIcon": "minion_icon", "texIcon": "minion_tex",
                   "trPrefab": "asset:templates/minion.json", "bIsPooled": true,
                   "strLayerName": "Minion", "bIsPlayer": false, "npcType": "Minion",
                   "fOriginalMovementSpeed": 7.5, "fOriginalRotationSpeed": 12}}})");
    engine::LoadError error;
    const CharacterUnitSO* unit = Load<CharacterUnitSO>("units/minion.json", &error);
    ASSERT_NE(unit, nullptr) << error.ToString();
    // The asset's own name comes from the file name without its extension, hence the small m. The
    // strName field is separate and keeps the capital written in the file.
    EXPECT_EQ(unit->name(), "minion");
    EXPECT_EQ(unit->strName, "Minion");
    EXPECT_EQ(unit->strDescription, "Runs and explodes");
    EXPECT_EQ(unit->spIcon, "minion_icon");
    EXPECT_EQ(unit->texIcon, "minion_tex");
    // Asserted, not just expected, because the next line follows the reference. The loaded prefab
    // is a transform, and its game object carries the name from the template.
    ASSERT_TRUE(unit->trPrefab);
    EXPECT_EQ(unit->trPrefab->gameObject()->name(), "Minion");
    EXPECT_TRUE(unit->bIsPooled);
    EXPECT_EQ(unit->strLayerName, "Minion");
    EXPECT_EQ(unit->npcType, NPCType::Minion);
    EXPECT_EQ(unit->fOriginalMovementSpeed, 7.5f);
    // The file has 12 without a decimal point, so this also covers an integer read into a float
    // field.
    EXPECT_EQ(unit->fOriginalRotationSpeed, 12.0f);
}

// A misspelt name must fail the whole load. Falling back to None would leave a unit of the wrong
// kind with nothing to point at the mistake.
TEST_F(ContentTypesTest, UnknownEnumNameIsRefusedNamingTheField) {
    Write("units/bad.json", R"({"asset": {
        "type": "Corvane.Game.LevelMechanics.Character.CharacterUnitSO",
        "fields": {"npcType": "Dragon"}}})");
    engine::LoadError error;
    EXPECT_EQ(Load<CharacterUnitSO>("units/bad.json", &error), nullptr);
    EXPECT_NE(error.ToString().find("npcType"), std::string::npos) << error.ToString();
    // The error carries the path as it was passed to Load, relative to the content folder and
    // without the temporary directory.
    EXPECT_EQ(error.file, "units/bad.json");
}

TEST_F(ContentTypesTest, LevelDataNamesItsChunkTemplate) {
    Write("templates/chunk1.json", R"({"template": {"name": "Chunk1",
        "children": [{"name": "Path"}]}})");
    Write("levels/Level01.json", R"({"asset": {"type": "Corvane.Game.LevelManagement.LevelDataSO",
        "fields": {"trLevelChunkPrefab": "asset:templates/chunk1.json"}}})");
    engine::LoadError error;
    const LevelManagement::LevelDataSO* level =
        Load<LevelManagement::LevelDataSO>("levels/Level01.json", &error);
    ASSERT_NE(level, nullptr) << error.ToString();
    EXPECT_EQ(level->name(), "Level01");
    ASSERT_TRUE(level->trLevelChunkPrefab);
    // The prefab is the root of the template, Chunk1, and not its child Path.
    EXPECT_EQ(level->trLevelChunkPrefab->gameObject()->name(), "Chunk1");
    // The same file is the same asset: identity marks the level in play.
    EXPECT_EQ(Load<LevelManagement::LevelDataSO>("levels/Level01.json"), level);
}

// Records may be given in part and lists may be empty or missing. Whatever the file leaves out
// keeps its default.
TEST_F(ContentTypesTest, MetaDataReadsRecordsAndPriceLists) {
    Write("levels/meta.json", R"({"asset": {"type": "Corvane.Game.LevelManagement.LevelMetaDataSO",
        "fields": {"bIsTutorialPassed": true, "nStaffHireCountLimit": 4,
                   "playerMetaMax": {"nCapacityLevel": 10, "nMovementSpeedLevel": 3},
                   "playerMetaIncreaseRate": {"nCapacityIncreasePerLevel": 2,
                                              "fMovementSpeedIncreasePerLevel": 0.5},
                   "customerMetaCurrent": {"nVIPProbabilityLevel": 6},
                   "staffMetaIncreaseRate": {"fCollectSpeedIncreasePerLevel": 1.25},
                   "anPlayerCapacityLevelPrices": [100, 200, 300],
                   "anVIPProbabilityLevelPrices": []}}})");
    engine::LoadError error;
    const auto* meta = Load<LevelManagement::LevelMetaDataSO>("levels/meta.json", &error);
    ASSERT_NE(meta, nullptr) << error.ToString();
    EXPECT_TRUE(meta->bIsTutorialPassed);
    EXPECT_EQ(meta->nStaffHireCountLimit, 4);
    EXPECT_EQ(meta->playerMetaMax.nCapacityLevel, 10);
    // The playerMetaMax record is in the file but this member is not, so reading the record must
    // leave it at 0 while its neighbours become 10 and 3.
    EXPECT_EQ(meta->playerMetaMax.nCollectSpeedLevel, 0);
    EXPECT_EQ(meta->playerMetaMax.nMovementSpeedLevel, 3);
    EXPECT_EQ(meta->playerMetaIncreaseRate.nCapacityIncreasePerLevel, 2);
    EXPECT_EQ(meta->playerMetaIncreaseRate.fMovementSpeedIncreasePerLevel, 0.5f);
    EXPECT_EQ(meta->customerMetaCurrent.nVIPProbabilityLevel, 6);
    EXPECT_EQ(meta->staffMetaIncreaseRate.fCollectSpeedIncreasePerLevel, 1.25f);
    EXPECT_EQ(meta->anPlayerCapacityLevelPrices, (std::vector<std::int32_t>{100, 200, 300}));
    // This list is not mentioned in the file at all, unlike anVIPProbabilityLevelPrices, which is
    // given as an empty list.
    EXPECT_TRUE(meta->anCustomerWorkingSpeedLevelPrices.empty());
}

TEST_F(ContentTypesTest, GizmoDrawerAssetReadsShapeAndColour) {
    Write("gizmos/spawn.json", R"({"asset": {
        "type": "Corvane.Game.Utility.Auxiliary.GizmoIndicatorDrawerSO",
        "fields": {"shape": "WireCube", "color": "#FF000080", "v3CubeDimensions": [2, 1, 3],
                   "strName": "Spawn"}}})");
    engine::LoadError error;
    const auto* gizmo =
        Load<Utility::Auxiliary::GizmoIndicatorDrawerSO>("gizmos/spawn.json", &error);
    ASSERT_NE(gizmo, nullptr) << error.ToString();
    EXPECT_EQ(gizmo->shape, Utility::Auxiliary::GizmoIndicatorDrawerSO::Shape::WireCube);
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502. The small
    // tolerance allows for rounding in the conversion.
    EXPECT_NEAR(gizmo->color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(gizmo->v3CubeDimensions, engine::Vector3(2, 1, 3));
    EXPECT_EQ(gizmo->fSphereRadius, 1.0f);
    EXPECT_EQ(gizmo->strName, "Spawn");
}

}  // namespace
