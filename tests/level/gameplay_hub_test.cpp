/*
 * Checks the game's event hub: each raise operation must reach the events that belong to it, with
 * its arguments in the right order. Listeners turn what they receive into text such as
 * "OnPlayerShootsTower(#3,#4)" and append it to one shared list, which the tests compare with the
 * expected lines. A table of raise operations drives the tests of the whole interface; component
 * listeners then cover subscribing, unsubscribing and destruction around a raise. Since the list
 * is shared, it has to be cleared before each raise that is checked on its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "game/events/events_manager.h"
#include "support/game_fixture.h"

using Hub = Corvane::Game::LevelManagement::EventsManager;

namespace {

// The argument types belong to later parts of the game; the hub only passes their addresses on,
// so distinct stand-in addresses identify them.
alignas(64) unsigned char gObjects[8][64];
// Gives slot `i` (0 to 7) as a pointer to any type the hub passes on. There is no T at that
// address, so the pointer may be compared and printed but not dereferenced; a listener that reads
// its argument cannot be used with these cases.
template <class T>
T* Fake(int i) {
    return reinterpret_cast<T*>(&gObjects[i]);
}
// Turns an argument back into the number of its slot: the address of slot 3 becomes "#3". Null
// gets its own word, and "?" means a pointer that came from none of the slots, so an altered
// address fails the comparison instead of passing as a slot.
std::string Arg(const void* p) {
    if (!p)
        return "null";
    for (int i = 0; i < 8; ++i)
        if (p == &gObjects[i])
            return "#" + std::to_string(i);
    return "?";
}
std::string Arg(std::int32_t n) {
    return std::to_string(n);
}
// Fractions are cut off, so the cases use whole coordinates; 1.9 would print as 1 and hide a
// difference.
std::string Arg(const engine::Vector3& v) {
    return "v(" + std::to_string(static_cast<int>(v.x)) + "," +
           std::to_string(static_cast<int>(v.y)) + "," + std::to_string(static_cast<int>(v.z)) +
           ")";
}

// Global because the plain function listeners below carry no state of their own to write to.
// Entries are in the order the listeners ran.
std::vector<std::string> gRaised;
template <class... A>
void Note(const char* name, A... a) {
    // The fold over the comma operator runs left to right, so arguments appear in the order the
    // event passed them and a comma goes before each but the first. Raising with slot 3 and 17
    // gives "OnPlayerPaintStackChange(#3,17)"; no arguments give "()".
    std::string s = std::string(name) + "(";
    bool first = true;
    ((s += (first ? "" : ","), s += Arg(a), first = false), ...);
    gRaised.push_back(s + ")");
}

// The event's name serves three times: as the member, as the start of its delegate type and as the
// text in the record. The cast to that delegate type fixes the parameter types of the generic
// lambda, which can become a plain function pointer because it captures nothing.
#define PL_LISTEN(hub, ev) \
    (hub).ev.Subscribe(static_cast<Hub::ev##Delegate*>([](auto... a) { Note(#ev, a...); }))

// Listening to much more than the event under test is what exposes a raise that reaches an extra
// event. An event added to the hub has to be added here as well, or a stray raise of it goes
// unnoticed.
void ListenToAll(Hub& h) {
    PL_LISTEN(h, AfterLevelSpawned);
    PL_LISTEN(h, AfterDangerStart);
    PL_LISTEN(h, AfterDangerPass);
    PL_LISTEN(h, OnTutorialPassed);
    PL_LISTEN(h, OnPlayerSpawned);
    PL_LISTEN(h, OnPlayerSwitchedSpline);
    PL_LISTEN(h, OnPlayerPaintStackChange);
    PL_LISTEN(h, OnPlayerPaintStackCapacityReachesMax);
    PL_LISTEN(h, OnPlayerPaintStackCapacityChange);
    PL_LISTEN(h, OnPlayerStartedMoving);
    PL_LISTEN(h, OnPlayerStoppedMoving);
    PL_LISTEN(h, OnPlayerEntersDangerZone);
    PL_LISTEN(h, OnPlayerExitsDangerZone);
    PL_LISTEN(h, OnPlayerInteractsWithsProductionUnit);
    PL_LISTEN(h, OnPlayerInteractsWithsUpgradeUnit);
    PL_LISTEN(h, OnPlayerFiredShot);
    PL_LISTEN(h, OnPlayerShootsTower);
    PL_LISTEN(h, OnPlayerGotDamage);
    PL_LISTEN(h, OnPlayerGotDamageAtPoint);
    PL_LISTEN(h, OnCharacterStartedMoving);
    PL_LISTEN(h, OnCharacterStoppedMoving);
    PL_LISTEN(h, OnMinionSpawn);
    PL_LISTEN(h, OnMinionExplode);
    PL_LISTEN(h, OnMinionHitsTower);
    // Both of these are raised by one operation, so their order in the record matters.
    PL_LISTEN(h, OnCharacterTargetPositionSet);
    PL_LISTEN(h, AfterCharacterTargetPositionSet);
    PL_LISTEN(h, OnCollectibleGrabbed);
    PL_LISTEN(h, OnPlayerMovementSpeedUpgrade);
    PL_LISTEN(h, OnPlayerCapacityUpgrade);
    PL_LISTEN(h, OnPlayerDamagePowerUpgrade);
    PL_LISTEN(h, OnPlayerMinionPowerUpgrade);
    PL_LISTEN(h, OnEnemyTowerDie);
    PL_LISTEN(h, OnEnemyFiredShotAtPlayer);
    PL_LISTEN(h, OnButtonPlayerMovementSpeedUpgradeClick);
    PL_LISTEN(h, OnButtonPlayerCapacityUpgradeClick);
    PL_LISTEN(h, OnButtonPlayerDamagePowerUpgradeClick);
    PL_LISTEN(h, OnButtonPlayerMinionPowerUpgradeClick);
}

// One operation of the hub: `op` names it in a failure message, `raise` calls it, and `raised`
// holds the full record expected from that call, in order. Usually that is one line; setting a
// character's target position gives two, the On event before the After event.
struct RaiseCase {
    const char* op;
    std::function<void(Hub&)> raise;
    std::vector<std::string> raised;
};

// The table is shared by the test with listeners and the one without. A new raise operation
// belongs here together with its event in ListenToAll; with only the row, its record would stay
// empty and the comparison would fail.
std::vector<RaiseCase> Cases() {
    using namespace Corvane::Game::LevelManagement;
    // Each role has its own slot, so arguments of different roles that were swapped change the
    // text: player and tower print as "#3,#4", not "#4,#3". The lambdas copy these pointers, as
    // they outlive this function.
    auto level = Fake<const LevelDataSO>(1);
    auto controller = Fake<LevelController>(2);
    auto player = Fake<Hub::PlayerCharacterController>(3);
    auto tower = Fake<Hub::EnemyTowerController>(4);
    auto enemy = Fake<Hub::EnemyCharacterController>(5);
    auto minion = Fake<Hub::MinionCharacterController>(6);
    auto ch = Fake<engine::CharacterController>(7);
    return {
        {"LevelSpawned", [=](Hub& h) { h.LevelSpawned(level); }, {"AfterLevelSpawned(#1)"}},
        {"DangerStarted", [=](Hub& h) { h.DangerStarted(controller); }, {"AfterDangerStart(#2)"}},
        {"DangerPassed", [=](Hub& h) { h.DangerPassed(controller); }, {"AfterDangerPass(#2)"}},
        {"TutorialPassed", [=](Hub& h) { h.TutorialPassed(level); }, {"OnTutorialPassed(#1)"}},
        {"PlayerSpawned", [=](Hub& h) { h.PlayerSpawned(player); }, {"OnPlayerSpawned(#3)"}},
        {"PlayerSwitchedSpline",
         [=](Hub& h) {
             // The two splines have the same type, so the compiler would accept them swapped;
             // slots 0 and 1 make the order visible.
             h.PlayerSwitchedSpline(player, Fake<Hub::SplineComputer>(0),
                                    Fake<Hub::SplineComputer>(1));
         },
         {"OnPlayerSwitchedSpline(#3,#0,#1)"}},
        {"PlayerPaintStackChange",
         [=](Hub& h) { h.PlayerPaintStackChange(player, 17); },
         {"OnPlayerPaintStackChange(#3,17)"}},
        {"PlayerPaintStackCapacityReachesMax",
         [=](Hub& h) { h.PlayerPaintStackCapacityReachesMax(player); },
         {"OnPlayerPaintStackCapacityReachesMax(#3)"}},
        {"PlayerPaintStackCapacityChange",
         [=](Hub& h) { h.PlayerPaintStackCapacityChange(player, 25); },
         {"OnPlayerPaintStackCapacityChange(#3,25)"}},
        {"PlayerStartedMoving",
         [=](Hub& h) { h.PlayerStartedMoving(player); },
         {"OnPlayerStartedMoving(#3)"}},
        {"PlayerStoppedMoving",
         [=](Hub& h) { h.PlayerStoppedMoving(player); },
         {"OnPlayerStoppedMoving(#3)"}},
        {"PlayerEntersDangerZone",
         [=](Hub& h) { h.PlayerEntersDangerZone(nullptr); },
         {"OnPlayerEntersDangerZone(null)"}},
        {"PlayerExitsDangerZone",
         [=](Hub& h) { h.PlayerExitsDangerZone(nullptr); },
         {"OnPlayerExitsDangerZone(null)"}},
        {"PlayerInteractsWithsProductionUnit",
         [=](Hub& h) {
             // Slots 0 to 2 are used again for types that appear in a single case. The number only
             // has to be unique within one call.
             h.PlayerInteractsWithsProductionUnit(Fake<Hub::MinionBuildingController>(0));
         },
         {"OnPlayerInteractsWithsProductionUnit(#0)"}},
        {"PlayerInteractsWithsUpgradeUnit",
         [=](Hub& h) {
             h.PlayerInteractsWithsUpgradeUnit(Fake<Hub::UpgradeBuildingController>(1));
         },
         {"OnPlayerInteractsWithsUpgradeUnit(#1)"}},
        {"PlayerFiredShot", [=](Hub& h) { h.PlayerFiredShot(player); }, {"OnPlayerFiredShot(#3)"}},
        {"PlayerShootsTower",
         [=](Hub& h) { h.PlayerShootsTower(player, tower); },
         {"OnPlayerShootsTower(#3,#4)"}},
        {"PlayerGotDamage",
         [=](Hub& h) { h.PlayerGotDamage(player, enemy); },
         {"OnPlayerGotDamage(#3,#5)"}},
        {"PlayerGotDamageAtPoint",
         [=](Hub& h) { h.PlayerGotDamageAtPoint(player, engine::Vector3(1, 2, 3)); },
         {"OnPlayerGotDamageAtPoint(#3,v(1,2,3))"}},
        {"CharacterStartedMoving",
         [=](Hub& h) { h.CharacterStartedMoving(ch); },
         {"OnCharacterStartedMoving(#7)"}},
        {"CharacterStoppedMoving",
         [=](Hub& h) { h.CharacterStoppedMoving(ch); },
         {"OnCharacterStoppedMoving(#7)"}},
        {"MinionSpawned", [=](Hub& h) { h.MinionSpawned(minion); }, {"OnMinionSpawn(#6)"}},
        {"MinionExploded", [=](Hub& h) { h.MinionExploded(minion); }, {"OnMinionExplode(#6)"}},
        {"MinionHitsTower",
         [=](Hub& h) { h.MinionHitsTower(tower, minion); },
         {"OnMinionHitsTower(#4,#6)"}},
        {"CharacterTargetPositionSet",
         [=](Hub& h) { h.CharacterTargetPositionSet(ch, engine::Vector3(4, 5, 6)); },
         {"OnCharacterTargetPositionSet(#7,v(4,5,6))",
          "AfterCharacterTargetPositionSet(#7,v(4,5,6))"}},
        {"CollectibleGrabbed",
         [=](Hub& h) { h.CollectibleGrabbed(Fake<Hub::CollectibleController>(2)); },
         {"OnCollectibleGrabbed(#2)"}},
        {"PlayerMovementSpeedUpgrade",
         [=](Hub& h) { h.PlayerMovementSpeedUpgrade(2, 1200); },
         {"OnPlayerMovementSpeedUpgrade(2,1200)"}},
        {"PlayerCapacityUpgrade",
         [=](Hub& h) { h.PlayerCapacityUpgrade(3, 1400); },
         {"OnPlayerCapacityUpgrade(3,1400)"}},
        {"PlayerDamagePowerUpgrade",
         [=](Hub& h) { h.PlayerDamagePowerUpgrade(4, 1600); },
         {"OnPlayerDamagePowerUpgrade(4,1600)"}},
        {"PlayerMinionPowerUpgrade",
         [=](Hub& h) { h.PlayerMinionPowerUpgrade(5, 1800); },
         {"OnPlayerMinionPowerUpgrade(5,1800)"}},
        {"EnemyTowerDie", [=](Hub& h) { h.EnemyTowerDie(tower); }, {"OnEnemyTowerDie(#4)"}},
        {"EnemyFiredShotAtPlayer",
         [=](Hub& h) { h.EnemyFiredShotAtPlayer(enemy, player); },
         {"OnEnemyFiredShotAtPlayer(#5,#3)"}},
        {"ButtonPlayerMovementSpeedUpgradeClick",
         [=](Hub& h) { h.ButtonPlayerMovementSpeedUpgradeClick(); },
         {"OnButtonPlayerMovementSpeedUpgradeClick()"}},
        {"ButtonPlayerCapacityUpgradeClick",
         [=](Hub& h) { h.ButtonPlayerCapacityUpgradeClick(); },
         {"OnButtonPlayerCapacityUpgradeClick()"}},
        {"ButtonPlayerDamagePowerUpgradeClick",
         [=](Hub& h) { h.ButtonPlayerDamagePowerUpgradeClick(); },
         {"OnButtonPlayerDamagePowerUpgradeClick()"}},
        {"ButtonPlayerMinionPowerUpgradeClick",
         [=](Hub& h) { h.ButtonPlayerMinionPowerUpgradeClick(); },
         {"OnButtonPlayerMinionPowerUpgradeClick()"}},
    };
}

class GameplayHubTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        // The list outlives each test, so records of the previous one are dropped here.
        gRaised.clear();
        BuildScene();
        // The hub is a component of the built scene, so it can be fetched only after BuildScene.
        hub = levelManager->eventsManager;
    }
    Hub* hub = nullptr;
};

TEST_F(GameplayHubTest, EachRaiseOperationReachesExactlyItsEvents) {
    ListenToAll(*hub);
    const auto cases = Cases();
    for (const RaiseCase& c : cases) {
        SCOPED_TRACE(c.op);
        // Each case starts from an empty list; otherwise the second comparison would still contain
        // the first case's line.
        gRaised.clear();
        c.raise(*hub);
        // Comparing whole vectors catches a missing event, an additional one, a wrong argument and
        // a wrong order alike.
        EXPECT_EQ(gRaised, c.raised);
    }
}

TEST_F(GameplayHubTest, RaisesWithoutSubscribersDoNothingAndLogNothing) {
    // Drops what building the scene may have logged, so that any line left at the end came from
    // the raises.
    log.Clear();
    for (const RaiseCase& c : Cases())
        c.raise(*hub);
    // No recording listener is attached here, so the list stays empty whatever the hub does; the
    // log check after it is the one that would show a raise complaining about having no
    // subscribers.
    EXPECT_TRUE(gRaised.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(GameplayHubTest, OneComponentCarriesTheLevelEventsToo) {
    // The motor's level manager reaches this very component as the level hub.
    EXPECT_EQ(Corvane::Framework::Level::EventsManager::Hub(), hub);
    std::vector<std::string> seen;
    // A lambda that captures nothing can use a static but not the local `seen`, hence the detour
    // through a pointer. It refers to this test's local vector and is good only while the test
    // runs.
    static std::vector<std::string>* sink = nullptr;
    sink = &seen;
    // The unary plus turns the lambda into a plain function pointer for Subscribe.
    hub->OnLevelComplete.Subscribe(+[](std::int32_t n) { sink->push_back(std::to_string(n)); });
    hub->CompleteLevel(9);
    EXPECT_EQ(seen, std::vector<std::string>{"9"});
}

TEST_F(GameplayHubTest, TargetPositionReachesAnAfterOnlySubscriber) {
    PL_LISTEN(*hub, AfterCharacterTargetPositionSet);
    // With no listener on the On event, the After event must still go out. A hub that returned
    // early when the first event is empty would lose it. The null character is passed on as it is.
    hub->CharacterTargetPositionSet(nullptr, engine::Vector3(1, 0, 0));
    EXPECT_EQ(gRaised, std::vector<std::string>{"AfterCharacterTargetPositionSet(null,v(1,0,0))"});
}

// A listener component, as the game's components are: identity is target and method.
class Listener : public engine::Component {
    PL_COMPONENT(Listener, engine::Component, "Test.GameplayHub.Listener")
public:
    // Set by the test only where a handler needs it: the handlers that change the subscriptions
    // use `hub`, and two of them also need `other`. OnShot uses neither.
    Hub* hub = nullptr;
    std::string tag;
    Listener* other = nullptr;
    int calls = 0;
    void OnShot(Hub::PlayerCharacterController*) {
        ++calls;
        gRaised.push_back(tag);
    }
    // Removes the very entry that is being called, while the raise is still going through the
    // list.
    void OnShotLeaving(Hub::PlayerCharacterController*) {
        ++calls;
        gRaised.push_back(tag);
        hub->OnPlayerFiredShot.Unsubscribe(this, &Listener::OnShotLeaving);
    }
    // Removes a listener that may come later in the same raise. On a later raise that entry is
    // already gone, and the repeated removal has to be harmless.
    void OnShotRemovingOther(Hub::PlayerCharacterController*) {
        ++calls;
        gRaised.push_back(tag);
        hub->OnPlayerFiredShot.Unsubscribe(other, &Listener::OnShot);
    }
    // Adds an entry on each call, so a second raise with this handler still subscribed would add
    // `other` twice.
    void OnShotAddingOther(Hub::PlayerCharacterController*) {
        ++calls;
        gRaised.push_back(tag);
        hub->OnPlayerFiredShot.Subscribe(other, &Listener::OnShot);
    }
};

TEST_F(GameplayHubTest, SubscribeAndUnsubscribeDuringARaiseTakeEffectNextRaise) {
    // Each listener sits on its own object and writes its tag to the shared list, which makes the
    // list readable as the call order.
    auto make = [&](const char* tag) {
        auto* l = eng->CreateGameObject(tag)->AddComponent<Listener>();
        l->hub = hub;
        l->tag = tag;
        return l;
    };
    Listener* a = make("a");
    Listener* b = make("b");
    Listener* c = make("c");
    Listener* d = make("d");
    a->other = c;
    b->other = d;
    hub->OnPlayerFiredShot.Subscribe(a, &Listener::OnShotRemovingOther);  // removes c
    hub->OnPlayerFiredShot.Subscribe(b, &Listener::OnShotAddingOther);    // adds d
    hub->OnPlayerFiredShot.Subscribe(c, &Listener::OnShot);
    // The same component as the first entry but another method, so it is a separate subscription
    // and "a" is recorded twice in the first raise.
    hub->OnPlayerFiredShot.Subscribe(a, &Listener::OnShotLeaving);  // removes itself
    hub->PlayerFiredShot(nullptr);
    // The raise ran over the list it began with: c still ran, d did not yet.
    EXPECT_EQ(gRaised, (std::vector<std::string>{"a", "b", "c", "a"}));
    gRaised.clear();
    // The list is now a removing c, b adding d, then d. Taking b out keeps d from being added
    // again, which leaves a and d for the next raise.
    hub->OnPlayerFiredShot.Unsubscribe(b, &Listener::OnShotAddingOther);
    hub->PlayerFiredShot(nullptr);
    EXPECT_EQ(gRaised, (std::vector<std::string>{"a", "d"}));
    // Unsubscribing what is not there changes nothing.
    hub->OnPlayerFiredShot.Unsubscribe(c, &Listener::OnShot);
    // b was subscribed, but not with this method. Target and method must both match, so nothing is
    // removed.
    hub->OnPlayerFiredShot.Unsubscribe(b, &Listener::OnShotLeaving);
    gRaised.clear();
    hub->PlayerFiredShot(nullptr);
    EXPECT_EQ(gRaised, (std::vector<std::string>{"a", "d"}));
}

TEST_F(GameplayHubTest, DestroyedListenerIsNotCalled) {
    auto* l = eng->CreateGameObject("l")->AddComponent<Listener>();
    l->tag = "l";
    hub->OnPlayerFiredShot.Subscribe(l, &Listener::OnShot);
    // The listener does not unsubscribe. The frame that follows lets the destruction finish, and
    // from then on the hub has to skip the entry rather than call into an object that is gone.
    eng->Destroy(l->gameObject());
    Frames(1);
    hub->PlayerFiredShot(nullptr);
    EXPECT_TRUE(gRaised.empty());
}

}  // namespace
