// The static facade reaches the installed store, and never a destroyed one.
#include "engine/prefs/player_prefs.h"

#include <gtest/gtest.h>

#include <memory>

#include "prefs_fixture.h"

namespace {

using engine::PlayerPrefs;
using engine::Prefs;

// The installed store is state shared through static calls, so each test here must hand it back;
// otherwise the next test would begin with this one's choice.
class PlayerPrefsTest : public prefs_test::PrefsFixture {
protected:
    void TearDown() override {
        PlayerPrefs::SetStore(nullptr);
        PrefsFixture::TearDown();
    }
};

TEST_F(PlayerPrefsTest, WithoutAStoreABuiltInMemoryStoreAnswers) {
    PlayerPrefs::SetStore(nullptr);
    // The key is absent, so the caller's default 3 comes back; after the set, the stored 40 wins
    // over the default 0.
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount", 3), 3);
    ASSERT_TRUE(PlayerPrefs::SetInt("CoinsCount", 40));
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount", 0), 40);
    EXPECT_FALSE(PlayerPrefs::Store().IsPersistent());
    ASSERT_TRUE(PlayerPrefs::DeleteAll());
    EXPECT_FALSE(PlayerPrefs::HasKey("CoinsCount"));
}

TEST_F(PlayerPrefsTest, ForwardsToTheInstalledStore) {
    auto store = Prefs::Open(dir_);
    // SetStore returns the store installed before, and null means the built-in one was answering.
    EXPECT_EQ(PlayerPrefs::SetStore(store.get()), nullptr);
    EXPECT_EQ(&PlayerPrefs::Store(), store.get());

    ASSERT_TRUE(PlayerPrefs::SetInt("Stats_Highscore", 120));
    ASSERT_TRUE(PlayerPrefs::SetFloat("volume", 0.75f));
    ASSERT_TRUE(PlayerPrefs::SetString("Level1_save", "data"));
    EXPECT_EQ(store->GetInt("Stats_Highscore"), 120);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("Level1_save"), "data");
    // The key holds a string, so an int read yields the default -1 instead of converting "data".
    EXPECT_EQ(PlayerPrefs::GetInt("Level1_save", -1), -1);
    ASSERT_TRUE(PlayerPrefs::DeleteKey("volume"));
    EXPECT_FALSE(store->HasKey("volume"));

    auto other = Prefs::InMemory();
    // Swapping stores copies nothing: the highscore of 120 stays behind in the first store.
    EXPECT_EQ(PlayerPrefs::SetStore(other.get()), store.get());
    EXPECT_FALSE(PlayerPrefs::HasKey("Stats_Highscore"));
}

TEST_F(PlayerPrefsTest, DestroyingTheInstalledStoreFallsBackToTheBuiltIn) {
    auto kept = Prefs::InMemory();
    auto store = Prefs::InMemory();
    PlayerPrefs::SetStore(store.get());
    // Only the installed store receives this key, so its absence later proves that another store
    // answers.
    ASSERT_TRUE(PlayerPrefs::SetInt("k", 1));

    kept.reset();  // not installed: changes nothing
    EXPECT_EQ(&PlayerPrefs::Store(), store.get());

    store.reset();
    EXPECT_FALSE(PlayerPrefs::Store().HasKey("k"));  // the built-in store answers
    // Null here shows that the destroyed store's pointer was dropped, not kept as the previous
    // store.
    EXPECT_EQ(PlayerPrefs::SetStore(nullptr), nullptr);
}

}  // namespace
