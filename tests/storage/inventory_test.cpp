/*
 * Compares three views of the coin balance: what the inventory returns, what PlayerPrefs holds
 * under "CoinsCount", and which change events fire, in what order and with what value. The fixture
 * adds the motor and the inventory and steps one frame, and the tests then work on that pair. A
 * change raises its events at once, but an increase may wait in memory, so a test that reads the
 * store first commits, steps a frame or makes a change that stores directly. The remaining tests
 * cover the events of the other subjects, a subclass with its own balance, and the inventory's
 * registration with the motor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/prefs/player_prefs.h"
#include "support/game_fixture.h"

using engine::PlayerPrefs;
using FrameworkInventory = Corvane::Framework::Storage::InventoryManager;

namespace {

class InventoryTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        // The frame after the two additions lets their start-up run before the test body; the
        // registration and greeting test checks its results without stepping again.
        AddMotor();
        AddInventory();
        Frames(1);
    }
    // Records each event of the coin triple with the balance its handler reads.
    void WatchCoins() {
        // The unary plus turns each lambda into a plain function pointer, which cannot capture, so
        // the fixture is reached through a static. It is assigned on every call, as each test has
        // a new fixture object.
        static InventoryTest* self = nullptr;
        self = this;
        inventory->BeforeStorageCoinsCountChange.Subscribe(+[] { self->Seen("before"); });
        inventory->OnStorageCoinsCountChange.Subscribe(+[] { self->Seen("on"); });
        inventory->AfterStorageCoinsCountChange.Subscribe(+[] { self->Seen("after"); });
    }
    void Seen(const char* what) {
        // Reading the balance inside the handler is the point: it shows that the new value is
        // already in place when the "before" event is raised.
        seen.push_back(std::string(what) + "=" + std::to_string(inventory->GetCoinsCount()));
    }
    std::vector<std::string> seen;
};

// One change to a balance: start is set first, change is applied to it, and end is expected in all
// three events and in the store.
struct BalanceCase {
    const char* name;
    int start;
    std::function<void(FrameworkInventory&)> change;
    int end;
};

TEST_F(InventoryTest, EveryChangeRaisesTheCoinTripleWithTheNewBalanceAndIsStoredByCommit) {
    const int kMax = std::numeric_limits<int>::max();
    // The last four cases would leave the range of int. Taking the lowest int from 0 gives
    // 2147483648, one more than the largest int, so the balance stops at kMax instead of wrapping
    // round to a negative number.
    const BalanceCase cases[] = {
        {"set", 0, [](FrameworkInventory& i) { i.SetCoinsCount(100); }, 100},
        {"set to the same value", 100, [](FrameworkInventory& i) { i.SetCoinsCount(100); }, 100},
        {"increase", 100, [](FrameworkInventory& i) { i.IncreaseCoinsCount(30); }, 130},
        {"increase by a negative amount", 100,
         [](FrameworkInventory& i) { i.IncreaseCoinsCount(-5); }, 95},
        {"decrease below zero", 10, [](FrameworkInventory& i) { i.DecreaseCoinsCount(25); }, -15},
        {"decrease by a negative amount", 10,
         [](FrameworkInventory& i) { i.DecreaseCoinsCount(-5); }, 15},
        {"increase past the top saturates", kMax - 10,
         [](FrameworkInventory& i) { i.IncreaseCoinsCount(5000); }, kMax},
        {"increase at the top stays there", kMax,
         [](FrameworkInventory& i) { i.IncreaseCoinsCount(1); }, kMax},
        {"decrease past the bottom saturates", std::numeric_limits<int>::min() + 3,
         [](FrameworkInventory& i) { i.DecreaseCoinsCount(10); }, std::numeric_limits<int>::min()},
        {"decrease by the lowest amount saturates", 0,
         [](FrameworkInventory& i) { i.DecreaseCoinsCount(std::numeric_limits<int>::min()); },
         kMax},
    };
    WatchCoins();
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        inventory->SetCoinsCount(c.start);
        // Setting the start balance raises the three events as well, so they are dropped before
        // the change under test.
        seen.clear();
        c.change(*inventory);
        const std::string b = std::to_string(c.end);
        // Comparing the whole list also fails on a missing, repeated or reordered event. Setting a
        // balance to the value it already has still has to raise all three.
        EXPECT_EQ(seen, (std::vector<std::string>{"before=" + b, "on=" + b, "after=" + b}));
        // An increase may still be waiting in memory, so it is committed before the store is read.
        // The default 12345 is no case's result, so a missing key cannot pass for a stored
        // balance.
        inventory->CommitCoins();
        EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount", 12345), c.end);
    }
}

// Earnings in quick succession wait in memory (one store commit per interval at most); the
// balance read is always the whole one, and what spends or ends commits what waits.
TEST_F(InventoryTest, QuickEarningsWaitInMemoryUntilACommitPoint) {
    inventory->SetCoinsCount(100);
    inventory->IncreaseCoinsCount(10);  // the first after a quiet interval is stored at once
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount"), 110);
    // This follows straight after the stored 110, so the balance becomes 115 in memory while the
    // store stays at 110. The checks below show that the balance operations use the 115.
    inventory->IncreaseCoinsCount(5);
    EXPECT_EQ(inventory->GetCoinsCount(), 115);
    EXPECT_TRUE(inventory->HasEnoughCoins(115));
    EXPECT_EQ(inventory->CalculateRequiredCoinsCount(120), 5);
    EXPECT_TRUE(inventory->HasUncommittedCoins());
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount"), 110);

    Frames(1);  // outside play, the next frame stores them
    EXPECT_FALSE(inventory->HasUncommittedCoins());
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount"), 115);

    // This increase waits, as the last commit was just now: 115 + 5 is 120 in memory. The decrease
    // then stores 120 - 20 = 100 in one go.
    inventory->IncreaseCoinsCount(5);
    inventory->DecreaseCoinsCount(20);  // a purchase takes the waiting earnings along
    EXPECT_FALSE(inventory->HasUncommittedCoins());
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount"), 100);

    // The waiting 7 makes 107, but the set drops it; adding it on top of the 3 would leave 10 in
    // the store.
    inventory->IncreaseCoinsCount(7);
    inventory->SetCoinsCount(3);  // an explicit set replaces what waited
    inventory->CommitCoins();
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount"), 3);

    inventory->IncreaseCoinsCount(1);
    inventory->IncreaseCoinsCount(1);
    // Without something still waiting, the destruction below would prove nothing. The balance is 3
    // + 1 + 1 = 5.
    ASSERT_TRUE(inventory->HasUncommittedCoins());
    eng->Destroy(inventory->gameObject());  // the scene ending stores the balance
    // The component goes with its object, so the fixture's pointer is cleared before the next
    // frame.
    inventory = nullptr;
    Frames(1);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount"), 5);
}

TEST_F(InventoryTest, FreshInstallHasNoCoins) {
    EXPECT_EQ(inventory->GetCoinsCount(), 0);
    // The comparison includes equality: 0 coins cover a price of 0 and of -1, but not of 1.
    EXPECT_TRUE(inventory->HasEnoughCoins(0));
    EXPECT_FALSE(inventory->HasEnoughCoins(1));
    EXPECT_TRUE(inventory->HasEnoughCoins(-1));
}

TEST_F(InventoryTest, RequiredCoinsAreWhatTheBalanceLacks) {
    struct Case {
        // The missing amount is price minus balance, never below zero: a balance of -15 and a
        // price of 10 lack 25, while 100 against 40 gives 0, not -60.
        int balance, price, missing;
    };
    const Case cases[] = {{100, 100, 0}, {100, 130, 30}, {100, 40, 0},  {0, 0, 0},
                          {0, 1, 1},     {-15, 10, 25},  {101, 100, 0}, {99, 100, 1}};
    for (const Case& c : cases) {
        // Writes past the inventory straight into the store. With no earnings waiting in memory,
        // the calculation takes its balance from there.
        PlayerPrefs::SetInt("CoinsCount", c.balance);
        EXPECT_EQ(inventory->CalculateRequiredCoinsCount(c.price), c.missing)
            << c.balance << " for " << c.price;
    }
}

TEST_F(InventoryTest, EachSubjectRaisesOnlyItsOwnTriple) {
    // This static hides the fixture's log member inside the test. It exists because the handlers
    // are plain functions and cannot capture the local list.
    static std::vector<std::string>* log = nullptr;
    std::vector<std::string> calls;
    log = &calls;
// #ev turns the event's member name into the recorded text, so the expected strings below must
// match the member names exactly.
#define PL_WATCH(ev) inventory->ev.Subscribe(+[] { log->push_back(#ev); })
    PL_WATCH(BeforeStorageHighscoreChange);
    PL_WATCH(OnStorageHighscoreChange);
    PL_WATCH(AfterStorageHighscoreChange);
    PL_WATCH(BeforeStorageCoinsCountChange);
    PL_WATCH(OnStorageCoinsCountChange);
    PL_WATCH(AfterStorageCoinsCountChange);
    PL_WATCH(BeforeStorageGemsCountChange);
    PL_WATCH(OnStorageGemsCountChange);
    PL_WATCH(AfterStorageGemsCountChange);
    PL_WATCH(BeforeStoragePlayedGamesCountChange);
    PL_WATCH(OnStoragePlayedGamesCountChange);
    PL_WATCH(AfterStoragePlayedGamesCountChange);
    PL_WATCH(BeforeStorageMaxUnlockedMilestoneChange);
    PL_WATCH(OnStorageMaxUnlockedMilestoneChange);
    PL_WATCH(AfterStorageMaxUnlockedMilestoneChange);
#undef PL_WATCH
    const std::pair<void (FrameworkInventory::*)(), std::string> cases[] = {
        {&FrameworkInventory::StorageHighscoreChanged, "Highscore"},
        {&FrameworkInventory::StorageCoinsCountChanged, "CoinsCount"},
        {&FrameworkInventory::StorageGemsCountChanged, "GemsCount"},
        {&FrameworkInventory::StoragePlayedGamesCountChanged, "PlayedGamesCount"},
        {&FrameworkInventory::StorageMaxUnlockedMilestoneChanged, "MaxUnlockedMilestone"},
    };
    for (const auto& c : cases) {
        const std::string& subject = c.second;
        FrameworkInventory* base = inventory;
        // All fifteen events are watched, so after clearing, an event of another subject would
        // appear in the list and fail the exact comparison.
        calls.clear();
        (base->*c.first)();
        EXPECT_EQ(calls, (std::vector<std::string>{"BeforeStorage" + subject + "Change",
                                                   "OnStorage" + subject + "Change",
                                                   "AfterStorage" + subject + "Change"}));
    }
}

// A balance from elsewhere: every balance operation goes through the virtual read.
class FixedBalance : public FrameworkInventory {
    PL_COMPONENT(FixedBalance, FrameworkInventory, "Test.Storage.FixedBalance")
public:
    std::int32_t GetCoinsCount() override { return 1000; }
};

TEST_F(InventoryTest, BalanceOperationsReadThroughTheVirtualGetter) {
    auto* fixed = eng->CreateGameObject("Fixed")->AddComponent<FixedBalance>();
    EXPECT_TRUE(fixed->HasEnoughCoins(1000));
    EXPECT_EQ(fixed->CalculateRequiredCoinsCount(1200), 200);
    // Both changes start from the fixed 1000, not from the stored value: the increase stores 1001,
    // and the decrease then stores 999 rather than 1000.
    fixed->IncreaseCoinsCount(1);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount"), 1001);
    fixed->DecreaseCoinsCount(1);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount"), 999);
}

TEST_F(InventoryTest, GameInventoryRegistersAndGreetsWithoutGrantingCoins) {
    EXPECT_EQ(motor->InventoryManager<FrameworkInventory>(), inventory);
    EXPECT_EQ(log.Count("Hello from <color='green'>InventoryManager</color> IncreaseCoinsCount"),
              1);
    // A missing key is stricter than a zero balance: start-up may greet, but must not write to the
    // store at all.
    EXPECT_FALSE(PlayerPrefs::HasKey("CoinsCount"));
}

TEST_F(InventoryTest, FrameworkInventoryIsNoModuleOfTheMotor) {
    // A second, plain inventory joins after the game's own has registered, and the motor must
    // still return the first.
    eng->CreateGameObject("Plain")->AddComponent<FrameworkInventory>();
    EXPECT_EQ(motor->InventoryManager<FrameworkInventory>(), inventory);
}

}  // namespace
