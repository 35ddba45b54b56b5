/*
 * Declares small types whose members cover the field kinds that content can fill: numbers, text,
 * enums, records, references and lists. The PL_ macros name each type and list the members that
 * take part; a derived type lists only the members it adds. Enums and records come first because
 * the assets and components below hold them. Probe has no fields: it writes its create and start
 * calls to a list shared by all its objects.
 */
#pragma once
// Small component, record, enum and asset types for the content loader tests.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace ctest {

// The gaps keep a name's position apart from its value: Sleepy is third in the list but stored as
// 7.
enum class Mood : std::int32_t { Calm = 0, Angry = 3, Sleepy = 7 };
PL_ENUM(Mood, Calm, Angry, Sleepy)

enum class Size8 : std::uint8_t { Small = 1, Large = 200 };
// Large needs the unsigned byte: the same bits in a signed one would be -56.
PL_ENUM(Size8, Small, Large)

struct Stats {
    PL_RECORD(Stats, PL_FIELD(nLevel), PL_FIELD(fRate), PL_FIELD(anPrices))
    std::int32_t nLevel = 0;
    float fRate = 0.0f;
    std::vector<std::int32_t> anPrices;
};

struct Outer {
    PL_RECORD(Outer, PL_FIELD(inner), PL_FIELD(strLabel))
    Stats inner;
    std::string strLabel;
};

class Unit : public engine::Asset {
    PL_ASSET(Unit, engine::Asset, "Test.Unit")
    PL_FIELDS(Unit, PL_FIELD(strName), PL_FIELD(fSpeed), PL_FIELD(trPrefab))
public:
    std::string strName;
    float fSpeed = 5.0f;
    engine::Ref<engine::Transform> trPrefab;
};

class HeroUnit : public Unit {
    PL_ASSET(HeroUnit, Unit, "Test.HeroUnit")
    PL_FIELDS(HeroUnit, PL_FIELD(bIsHero))
public:
    bool bIsHero = false;
};

class OtherAsset : public engine::Asset {
    PL_ASSET(OtherAsset, engine::Asset, "Test.OtherAsset")
    PL_FIELDS(OtherAsset, PL_FIELD(shape), PL_FIELD(aShapes))
public:
    // Sphere is negative: in 16 bits -1 is 0xFFFF, and widening it without its sign would give
    // 65535.
    enum class Shape : std::int16_t { Sphere = -1, Cube = 4 };
    PL_NESTED_ENUM(Shape, Sphere, Cube)
    Shape shape = Shape::Sphere;
    std::vector<Shape> aShapes;
};

class Target : public engine::Component {
    PL_COMPONENT(Target, engine::Component, "Test.Target")
    PL_FIELDS(Target, PL_FIELD(nValue))
public:
    std::int32_t nValue = 0;
};

class SubTarget : public Target {
    PL_COMPONENT(SubTarget, Target, "Test.SubTarget")
    PL_FIELDS(SubTarget, PL_FIELD(strExtra))
public:
    std::string strExtra;
};

class Other : public engine::Component {
    PL_COMPONENT(Other, engine::Component, "Test.Other")
};

// Every field kind the loader knows.
class Everything : public engine::Component {
    // A field carries a FieldAs tag where its C++ type alone is ambiguous: lmInt is an int32 like
    // n, and acol has the same type as av4, so only the tag tells them apart.
    PL_COMPONENT(Everything, engine::Component, "Test.Everything")
    PL_FIELDS(Everything, PL_FIELD(b), PL_FIELD(n), PL_FIELD(f), PL_FIELD(d), PL_FIELD(str),
              PL_FIELD(mood), PL_FIELD(size), PL_FIELD(v2), PL_FIELD(v3), PL_FIELD(v4), PL_FIELD(q),
              PL_FIELD(col, engine::FieldAs::Color), PL_FIELD(lm),
              PL_FIELD(lmInt, engine::FieldAs::LayerMask), PL_FIELD(go), PL_FIELD(tr),
              PL_FIELD(target), PL_FIELD(unit), PL_FIELD(an), PL_FIELD(av3), PL_FIELD(aGo),
              PL_FIELD(aTargets), PL_FIELD(aMood), PL_FIELD(acol, engine::FieldAs::Color),
              PL_FIELD(av4), PL_FIELD(aUnits), PL_FIELD(stats), PL_FIELD(aStats), PL_FIELD(outer),
              PL_FIELD(aaf), PL_FIELD(nSecret))
public:
    bool b = false;
    std::int32_t n = 0;
    float f = 0.0f;
    double d = 0.0;
    std::string str;
    Mood mood = Mood::Calm;
    Size8 size = Size8::Small;
    engine::Vector2 v2{0.0f};
    engine::Vector3 v3{0.0f};
    engine::Vector4 v4{0.0f};
    engine::Quaternion q{1, 0, 0, 0};
    engine::Color col{0.0f};
    std::uint32_t lm = 0;
    std::int32_t lmInt = 0;
    engine::Ref<engine::GameObject> go;
    engine::Ref<engine::Transform> tr;
    engine::Ref<Target> target;
    engine::Ref<Unit> unit;
    std::vector<std::int32_t> an;
    std::vector<engine::Vector3> av3;
    std::vector<engine::Ref<engine::GameObject>> aGo;
    std::vector<engine::Ref<Target>> aTargets;
    std::vector<Mood> aMood;
    std::vector<engine::Color> acol;
    std::vector<engine::Vector4> av4;  // the same C++ type as acol, read as plain vectors
    std::vector<engine::Ref<Unit>> aUnits;
    Stats stats;
    std::vector<Stats> aStats;
    Outer outer;
    std::vector<std::vector<float>> aaf;

    // Gives read access to nSecret, which the field list can name because the macro stands inside
    // the class.
    std::int32_t secret() const { return nSecret; }

private:
    std::int32_t nSecret = 0;  // authored but private
};

// Cannot work without its target, which content gives as an "@id" reference.
class Needy : public engine::Component {
    PL_COMPONENT(Needy, engine::Component, "Test.Needy")
    PL_FIELDS(Needy, PL_FIELD(target))
public:
    engine::Ref<Target> target;
    // Pairs the member's name with whether the reference is set, and hands field and why on to
    // RequireReferences. The name is a plain string, so renaming the member means changing it here
    // by hand.
    bool CheckAuthored(std::string& field, std::string& why) const override {
        return RequireReferences(field, why, {{"target", static_cast<bool>(target)}});
    }
};

// Notes creation and start, in order, by object name.
class Probe : public engine::Component {
    PL_COMPONENT(Probe, engine::Component, "Test.Probe")
public:
    // Returns the one list by reference, so a caller can read or clear it. It lasts as long as the
    // process: entries from an earlier test stay until they are removed.
    static std::vector<std::string>& Calls();

protected:
    void OnCreate() override { Calls().push_back(name() + ".create"); }
    void OnStart() override { Calls().push_back(name() + ".start"); }
};

}  // namespace ctest
