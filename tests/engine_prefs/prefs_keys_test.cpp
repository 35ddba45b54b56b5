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

}  // namespace
