// Listing the store: every key with its kind, in key order, from memory and from the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "support/run_program.h"

namespace {

using engine::PrefKind;

// Flattens each entry to text such as "b:float", so that one vector comparison checks keys, kinds
// and order together and a failure prints readably.
std::vector<std::string> Listed(const engine::Prefs& prefs) {
    std::vector<std::string> out;
    for (const engine::PrefKey& k : prefs.Keys())
        out.push_back(k.key + (k.kind == PrefKind::Int     ? ":int"
                               : k.kind == PrefKind::Float ? ":float"
                                                           : ":string"));
    return out;
}

TEST(PrefsKeys, ListsEveryKeyWithItsKindInKeyOrder) {
    const std::string dir = testing_support::MakeTempDir("paintline-prefs-keys");
    {
        auto prefs = engine::Prefs::Open(dir);
        EXPECT_TRUE(prefs->Keys().empty());
        prefs->SetInt("b", 1);
        prefs->SetString("a", "x");
        prefs->SetFloat("c", 0.5f);
        prefs->SetFloat("b", 2.0f);  // another kind replaces the key
        prefs->SetInt("d", 4);
        prefs->DeleteKey("d");
        // The keys went in as b, a, c, so this order can't come from insertion. The entry for b
        // appears once, with the kind it was given last.
        EXPECT_EQ(Listed(*prefs), (std::vector<std::string>{"a:string", "b:float", "c:float"}));
    }
    // The first store was destroyed at the end of the scope above, so this listing has to come
    // from the file.
    auto reopened = engine::Prefs::Open(dir);
    EXPECT_EQ(Listed(*reopened), (std::vector<std::string>{"a:string", "b:float", "c:float"}));
    auto memory = engine::Prefs::InMemory();
    memory->SetInt("z", 1);
    EXPECT_EQ(Listed(*memory), std::vector<std::string>{"z:int"});
}

// New keys take map nodes made ahead while they last, then fresh ones; short keys and keys longer
// than the room made for them, first writes of every kind, all read back whole, before and after
// the store is reopened.
TEST(PrefsKeys, ManyNewKeysOfEveryLengthReadBackWhole) {
    const std::string dir = testing_support::MakeTempDir("paintline-prefs-many-keys");
    std::vector<std::string> keys;
    for (int i = 0; i < 80; ++i)
        keys.push_back(std::string(static_cast<std::size_t>(1 + (i * 7) % 150), 'k') + "_" +
                       std::to_string(i));
    const auto check = [&](const engine::Prefs& prefs) {
        for (int i = 0; i < 80; ++i) {
            const std::string& key = keys[static_cast<std::size_t>(i)];
            SCOPED_TRACE(key);
            ASSERT_TRUE(prefs.HasKey(key));
            if (i % 3 == 0)
                EXPECT_EQ(prefs.GetInt(key, -1), i);
            else if (i % 3 == 1)
                EXPECT_EQ(prefs.GetFloat(key, -1.0f), static_cast<float>(i) / 2.0f);
            else
                EXPECT_EQ(prefs.GetString(key, ""), "v" + key);
        }
        EXPECT_EQ(prefs.Keys().size(), keys.size());
        EXPECT_FALSE(prefs.HasKey("k"));
    };
    {
        auto prefs = engine::Prefs::Open(dir);
        for (int i = 0; i < 80; ++i) {
            const std::string& key = keys[static_cast<std::size_t>(i)];
            if (i % 3 == 0)
                prefs->SetInt(key, i);
            else if (i % 3 == 1)
                prefs->SetFloat(key, static_cast<float>(i) / 2.0f);
            else
                prefs->SetString(key, "v" + key);
        }
        check(*prefs);
    }
    auto reopened = engine::Prefs::Open(dir);
    check(*reopened);
}

}  // namespace
