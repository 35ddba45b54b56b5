/*
 * Walks a level chunk's object tree, measures it, and returns the broken rules as a list of
 * problems. CheckChunkLayout makes a Checker whose Run first gathers the paths, towers and
 * sections, then makes its passes over those shared lists, adding to one problem list as it goes.
 * A failed rule does not stop the later passes, so they have to cope with null references, missing
 * components and empty lists. Stretches are examined as rows of sample points, and HasStretch must
 * have answered true before StretchPoints is called. MeasureEmptyRoad gathers its own data from
 * the chunk, so it also works without a Checker.
 */
#include "app/layout_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/dmath.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/splines/junction_node.h"
#include "engine/splines/spline_mesh_generator.h"
#include "engine/splines/spline_path.h"
#include "engine/splines/spline_positioner.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/spline_controller.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/building/minion_building_controller.h"
#include "game/level_mechanics/building/upgrade_building_controller.h"
#include "game/level_mechanics/character/enemy_character_controller.h"
#include "game/level_mechanics/character/junction_switch.h"
#include "game/rules/game_rules.h"

namespace app {
namespace {

using Corvane::Game::LevelManagement::LevelController;
using Corvane::Game::LevelManagement::SplineController;
using Corvane::Game::LevelMechanics::Building::EnemyTowerController;
using Corvane::Game::LevelMechanics::Building::MinionBuildingController;
using Corvane::Game::LevelMechanics::Building::UpgradeBuildingController;
using Corvane::Game::LevelMechanics::Character::EnemyCharacterController;
using Corvane::Game::LevelMechanics::Character::JunctionSwitch;
using engine::GameObject;
using engine::Vector3;
using engine::splines::JunctionNode;
using engine::splines::SplineMeshChannel;
using engine::splines::SplineMeshGenerator;
using engine::splines::SplinePath;
using engine::splines::SplinePositioner;

// A share of the path's length, not a distance: a whole path from 0 to 1 gives 201 points, and the
// gap between them grows with the path.
constexpr double kSampleStep = 0.005;     // of a path, where stretches are sampled
// A stretch from 0.2 to 0.7 covers 0.5 and passes; one from 0.1 to 0.8 covers 0.7 and is reported.
constexpr double kMaxStretchShare = 0.6;  // leaves room for paint outside the stretch
constexpr const char* kSection = "Corvane.Game.LevelManagement.SplineController";
// The index in this text matches the GetChannel(1) call in DangerChannel, so the two change
// together.
constexpr const char* kDangerChannel = "engine.splines.SplineMeshGenerator.channels[1]";

// For messages, not for comparisons: the checks use the unrounded value, so a distance of 2.999 is
// reported as under 3 while its message prints 3.00. Output longer than the buffer is cut short by
// snprintf.
std::string Number(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.2f", v);
    return s;
}

// Rounds to whole percents, so a share of 0.503 prints as 50% although it is over a limit of one
// half.
std::string Percent(double share) {
    char s[32];
    std::snprintf(s, sizeof s, "%.0f%%", share * 100.0);
    return s;
}

// Gives x and z and drops the height, to match the flat distances.
std::string At(const Vector3& p) {
    return "(" + Number(p.x) + ", " + Number(p.z) + ")";
}

// Height is left out, so a tall tower is no farther from the road than a low one: (0, 5, 0) and
// (3, 0, 4) are 5 apart.
float FlatDistance(const Vector3& a, const Vector3& b) {
    return engine::dmath::hypot(a.x - b.x, a.z - b.z);
}

// The second channel of the path's mesh generator marks the danger. The answer is null without a
// generator or with fewer than two channels; whether its clip range makes sense is left to
// HasStretch and Paths.
const SplineMeshChannel* DangerChannel(const SplinePath& path) {
    const auto* gen = path.gameObject()->GetComponent<SplineMeshGenerator>();
    return gen && gen->channelCount() >= 2 ? gen->GetChannel(1) : nullptr;
}

// A usable danger stretch: one that the checks below can sample.
bool HasStretch(const SplinePath& path) {
    // An empty or reversed range is refused, as is a path with fewer than two points, which has no
    // length to sample.
    const SplineMeshChannel* d = DangerChannel(path);
    return d && d->clipFrom < d->clipTo && path.pointCount() >= 2;
}

// Steps from one fraction to the other and evaluates the path at each step: 0.300 to 0.310 gives
// points at 0.300, 0.305 and 0.310. If the range is no multiple of the step, the last point falls
// short of the end by less than one step. A reversed range gives an empty list.
std::vector<Vector3> Samples(const SplinePath& path, double from, double to) {
    std::vector<Vector3> out;
    // Repeated adding leaves a tiny rounding error; the tolerance keeps the end point from being
    // lost to it, and the min below keeps the fraction from passing the end.
    for (double f = from; f <= to + 1e-9; f += kSampleStep)
        out.push_back(path.EvaluatePosition(std::min(f, to)));
    return out;
}

// Reads the channel without a null test, so call it after HasStretch has answered true.
std::vector<Vector3> StretchPoints(const SplinePath& path) {
    const SplineMeshChannel* d = DangerChannel(path);
    return Samples(path, d->clipFrom, d->clipTo);
}

// An empty list gives 1e9, which is farther than any sensible limit, so "nothing there" reads as
// "too far" to the callers without a special case.
float FlatDistanceTo(const std::vector<Vector3>& points, const Vector3& p) {
    float best = 1e9f;
    for (const Vector3& q : points)
        best = std::min(best, FlatDistance(q, p));
    return best;
}

// Compares fractions along the path, both ends included, and answers false when there is no
// channel. The range does not wrap past the path's start, in line with the rule in Paths that a
// stretch lies strictly between 0 and 1.
bool InStretch(const SplinePath& path, double fraction) {
    const SplineMeshChannel* d = DangerChannel(path);
    return d && d->clipFrom <= fraction && fraction <= d->clipTo;
}

// Good for one Run on one chunk. It keeps a reference to the chunk and plain pointers into its
// tree, so the tree must outlive it and stay unchanged meanwhile.
class Checker {
public:
    explicit Checker(const GameObject& chunk) : chunk_(chunk) {}

    // The lists must be filled before the first pass, as the passes read them instead of searching
    // the tree for paths, towers and sections again. The order of the calls is the order of the
    // problems in the result.
    std::vector<LayoutProblem> Run() {
        // Looked up on the root alone, not in its children. When it is missing, Paths skips the
        // crossing time, which needs the controller's interval.
        controller_ = chunk_.GetComponent<LevelController>();
        if (!controller_)
            Add(chunk_, "", "no Corvane.Game.LevelManagement.LevelController on the chunk's root");
        chunk_.GetComponentsInChildren(paths_);
        chunk_.GetComponentsInChildren(towers_);
        chunk_.GetComponentsInChildren(sections_);
        if (paths_.empty())
            Add(chunk_, "", "no engine.splines.SplinePath in the chunk");
        Paths();
        Towers();
        Units();
        Sections();
        Enemies();
        Emptiness();
        // A member is not moved from implicitly on return, so the move is spelled out to avoid
        // copying the list. It gives the list away, which is why a Checker is not run twice.
        return std::move(problems_);
    }

private:
    // The object is stored as its path text, not as a pointer, so a problem can outlive the chunk.
    // An empty field means the problem concerns the object as a whole.
    void Add(const GameObject& go, std::string field, std::string message) {
        problems_.push_back({LayoutObjectPath(go), std::move(field), std::move(message)});
    }

    // Looks at each path by itself. Most tests are independent, so one path can yield several
    // problems in a single run.
    void Paths() {
        for (const SplinePath* path : paths_) {
            const GameObject& go = *path->gameObject();
            if (!path->closed)
                Add(go, "engine.splines.SplinePath.closed", "a section's path must be closed");
            if (path->pointCount() < 3)
                Add(go, "engine.splines.SplinePath.points", "a path needs at least 3 points");
            const SplineMeshChannel* d = DangerChannel(*path);
            if (!d) {
                Add(go, "engine.splines.SplineMeshGenerator.channels",
                    "no danger stretch: the path needs a mesh generator with a second channel");
            } else {
                // Written as a negation so that a clip value that is not a number fails as well.
                // The share of the path is tested in the else branch, since it means nothing for a
                // reversed range.
                if (!(d->clipFrom > 0.0 && d->clipTo < 1.0 && d->clipFrom < d->clipTo))
                    Add(go, kDangerChannel,
                        "the stretch must lie inside the path: 0 < clipFrom < clipTo < 1, got " +
                            Number(d->clipFrom) + " to " + Number(d->clipTo));
                else if (d->clipTo - d->clipFrom >= kMaxStretchShare)
                    Add(go, kDangerChannel,
                        "the stretch covers " + Number(d->clipTo - d->clipFrom) +
                            " of the path; keep it under " + Number(kMaxStretchShare) +
                            " so paint lies outside it");
                // The length below needs a path with two points and an ordered range, which a
                // channel alone does not promise.
                if (controller_ && HasStretch(*path)) {
                    // The stretch's length along the path divided by the base running speed is the
                    // time a player needs to cross it.
                    const double seconds = path->CalculateLength(d->clipFrom, d->clipTo) /
                                           static_cast<double>(Corvane::Game::Rules::kBaseRunSpeed);
                    // With an interval of 5 s, a crossing of 3.9 s passes and one of exactly 4 s
                    // is reported.
                    if (!(seconds < controller_->fDangerInterval - 1.0))
                        Add(go, kDangerChannel,
                            "the stretch takes " + Number(seconds) +
                                " s to cross at base speed; one calm phase (fDangerInterval " +
                                Number(controller_->fDangerInterval) +
                                " s) must leave a second to spare");
                }
            }
            const auto* renderer = go.GetComponent<engine::MeshRenderer>();
            if (!renderer || renderer->materialAssets.size() < 3)
                Add(go, "engine.MeshRenderer.materialAssets",
                    "the path needs a renderer with three materials (the third is tinted in "
                    "danger)");
            // The controller has to sit on the same object as the path, because SectionOf pairs
            // the two by their object.
            if (!go.GetComponent<SplineController>())
                Add(go, "", std::string("a path without a ") + kSection);
        }
    }

    // Measures each tower against the sampled roads of the whole chunk. Which section a tower
    // belongs to plays no part here; StretchCover looks at that.
    void Towers() {
        if (towers_.empty())
            Add(chunk_, "", "no enemy tower in the chunk: the level could never be won");
        for (const EnemyTowerController* tower : towers_) {
            const GameObject& go = *tower->gameObject();
            if (tower->nHealth <= 0)
                Add(go, "Corvane.Game.LevelMechanics.Building.EnemyTowerController.nHealth",
                    "must be positive, got " + std::to_string(tower->nHealth));
            if (!go.GetComponent<engine::MeshRenderer>())
                Add(go, "", "a tower without a mesh renderer cannot show its paint");
            const Vector3 at = tower->transform()->position();
            // Two separate minima: reach is the distance to the nearest danger stretch of any
            // path, road the distance to the nearest point of any path. If no path has a usable
            // stretch, reach keeps its huge start value and the tower is reported as out of reach.
            float reach = 1e9f, road = 1e9f;
            for (const SplinePath* path : paths_) {
                if (path->pointCount() < 2)
                    continue;
                // A path may be long enough to count as road and still have no usable stretch, so
                // the two distances are guarded separately.
                if (HasStretch(*path))
                    reach = std::min(reach, FlatDistanceTo(StretchPoints(*path), at));
                road = std::min(road, FlatDistanceTo(Samples(*path, 0.0, 1.0), at));
            }
            // A distance equal to the radius still counts as in reach.
            if (reach > tower->fAttackRadius)
                Add(go, "",
                    "out of reach of every danger stretch: the nearest is " + Number(reach) +
                        " away, fAttackRadius is " + Number(tower->fAttackRadius));
            if (road < kTowerRoadClearance)
                Add(go, "",
                    "stands " + Number(road) + " from the road; keep at least " +
                        Number(kTowerRoadClearance));
        }
    }

    // Asks for at least one building of each kind, then checks where the positioners put their
    // objects. The second part covers every positioner in the chunk, whatever its object holds.
    void Units() {
        std::vector<UpgradeBuildingController*> upgrades;
        std::vector<MinionBuildingController*> producers;
        chunk_.GetComponentsInChildren(upgrades);
        chunk_.GetComponentsInChildren(producers);
        if (upgrades.empty())
            Add(chunk_, "", "no upgrade unit in the chunk");
        if (producers.empty())
            Add(chunk_, "", "no production unit in the chunk");
        std::vector<SplinePositioner*> placed;
        chunk_.GetComponentsInChildren(placed);
        for (const SplinePositioner* p : placed) {
            const GameObject& go = *p->gameObject();
            // The tests below read the path through this reference, so an unset one is reported
            // and skipped.
            if (!p->spline) {
                Add(go, "engine.splines.SplinePositioner.spline", "names no path");
                continue;
            }
            // The fraction is held against the stretch of the path the positioner itself names;
            // stretches of other paths that pass nearby are not considered.
            if (InStretch(*p->spline, p->fraction))
                Add(go, "engine.splines.SplinePositioner.fraction",
                    Number(p->fraction) + " lies in the danger stretch of " +
                        p->spline->gameObject()->name());
        }
    }

    // A section and its path are components of one object, so comparing objects pairs them. Null
    // means the path has no section, and both callers report that.
    const SplineController* SectionOf(const SplinePath* path) const {
        for (const SplineController* s : sections_)
            if (s->gameObject() == path->gameObject())
                return s;
        return nullptr;
    }

    // Checks the tower lists first, then that no tower was left out, and last follows the
    // junctions from section to section.
    void Sections() {
        // Gathers the towers of all sections, so it must be complete before the towers are
        // compared with it below. A tower listed twice is simply held once.
        std::set<const EnemyTowerController*> listed;
        for (const SplineController* s : sections_) {
            const GameObject& go = *s->gameObject();
            for (std::size_t i = 0; i < s->listEnemyTowers.size(); ++i) {
                if (!s->listEnemyTowers[i])
                    Add(go, std::string(kSection) + ".listEnemyTowers[" + std::to_string(i) + "]",
                        "names no tower");
                else
                    listed.insert(s->listEnemyTowers[i].get());
            }
            // Different from a list with unset entries, which the loop above reports one by one.
            if (s->listEnemyTowers.empty())
                Add(go, std::string(kSection) + ".listEnemyTowers",
                    "a section without towers never opens its junction");
        }
        for (const EnemyTowerController* t : towers_)
            if (!listed.count(t))
                Add(*t->gameObject(), "", "no section lists this tower");
        // The walk starts at paths_.front(), which needs at least one path.
        if (sections_.empty() || paths_.empty())
            return;

        // The sections form one chain from the first path, each opening a junction that leads to
        // a section not yet visited, until one without a junction ends the level.
        const SplineController* at = SectionOf(paths_.front());
        // The order in which the paths were gathered decides where the level starts, so moving
        // paths around in the tree can change the result of this walk.
        if (!at) {
            Add(*paths_.front()->gameObject(), "",
                "the first path, where the player starts, is "
                "no section");
            return;
        }
        // With one section there is no next one to reach. It passes when it is marked single or
        // has a junction, and the walk is skipped.
        if (sections_.size() == 1) {
            if (!at->bIsSingleSpline && !at->junctionToActivate)
                Add(*at->gameObject(), std::string(kSection) + ".bIsSingleSpline",
                    "the only section must be marked single, or it hides its own towers");
            return;
        }
        std::set<const SplineController*> visited;
        // The section is marked before its junction is followed, so a junction that leads straight
        // back is recognised too. Each round adds a new section to the set, so the walk ends after
        // at most as many rounds as there are sections.
        while (at && visited.insert(at).second) {
            const GameObject& go = *at->gameObject();
            if (at->bIsSingleSpline)
                Add(go, std::string(kSection) + ".bIsSingleSpline",
                    "one of several sections cannot be single");
            // The set already holds this section: with 4 sections and 2 visited, the message says
            // that 2 are never reached. When all were visited, this is the proper end of the
            // level.
            if (!at->junctionToActivate) {
                if (visited.size() < sections_.size())
                    Add(go, std::string(kSection) + ".junctionToActivate",
                        "the chain of sections ends here, but " +
                            std::to_string(sections_.size() - visited.size()) +
                            " section(s) are never reached");
                return;
            }
            // Junction relies on the null test above. A null answer ends the loop, and the reason
            // has then been reported.
            at = Junction(*at, visited);
        }
        if (at)
            Add(*at->gameObject(), "", "the junctions lead back to a section already visited");
    }

    // Checks a section's junction; answers the section it leads to, or null.
    const SplineController* Junction(const SplineController& from,
                                     const std::set<const SplineController*>& visited) {
        const std::string field = std::string(kSection) + ".junctionToActivate";
        // Not null, as Sections follows a junction only when one is set.
        const JunctionSwitch* js = from.junctionToActivate.get();
        const GameObject& jgo = *js->gameObject();
        const auto* node = jgo.GetComponent<JunctionNode>();
        // Faults that leave no next section to go to return null and end the walk. The later
        // checks, on position, direction and bridges, report and carry on, so the sections behind
        // this one are still examined.
        if (!node) {
            Add(jgo, "", "a junction switch without an engine.splines.JunctionNode");
            return nullptr;
        }
        const auto& cs = node->connections;
        if (cs.size() != 2 || !cs[0].path || !cs[1].path) {
            Add(jgo, "engine.splines.JunctionNode.connections",
                "a junction needs two connections that name paths");
            return nullptr;
        }
        // Finds which of the two connections belongs to the section being left. If both name its
        // path, the second wins and the first then counts as the way out, which leads to this same
        // section and is reported as leading back.
        int mine = -1;
        for (int i = 0; i < 2; ++i)
            if (cs[static_cast<std::size_t>(i)].path->gameObject() == from.gameObject())
                mine = i;
        if (mine < 0) {
            Add(jgo, "engine.splines.JunctionNode.connections",
                "neither connection is the path of " + from.gameObject()->name() +
                    ", which opens this junction");
            return nullptr;
        }
        const auto& a = cs[static_cast<std::size_t>(mine)];
        // With two connections, 1 - mine is the other index: 0 gives 1 and 1 gives 0.
        const auto& b = cs[static_cast<std::size_t>(1 - mine)];
        // Must come before the point lookups below, which use these indices. A path with 4 points
        // accepts 0 to 3.
        for (const auto* c : {&a, &b})
            if (c->pointIndex < 0 || c->pointIndex >= c->path->pointCount()) {
                Add(jgo, "engine.splines.JunctionNode.connections",
                    "point " + std::to_string(c->pointIndex) + " is not a point of " +
                        c->path->gameObject()->name());
                return nullptr;
            }
        const SplineController* next = SectionOf(b.path.get());
        if (!next) {
            Add(jgo, "engine.splines.JunctionNode.connections",
                "leads to " + b.path->gameObject()->name() + ", which is no section");
            return nullptr;
        }
        // The set includes the section being left, so this also stops a junction that joins a
        // section to itself.
        if (visited.count(next)) {
            Add(jgo, "engine.splines.JunctionNode.connections",
                "leads back to " + next->gameObject()->name());
            return nullptr;
        }
        // The two paths meet at the junction's points, and the crossing keeps the player
        // running the way it came.
        const auto from_ = a.path->GetPointSample(a.pointIndex);
        const auto to = b.path->GetPointSample(b.pointIndex);
        // The directions are compared only when the points meet. For unit vectors the dot product
        // is the cosine of the turn: a turn of 45 degrees gives about 0.71 and passes, a right
        // angle gives 0 and is reported.
        if (FlatDistance(from_.position, to.position) >= 0.01f)
            Add(jgo, "engine.splines.JunctionNode.connections",
                "the paths do not meet: " + At(from_.position) + " and " + At(to.position));
        else if (engine::math::Dot(from_.forward, to.forward) <= 0.5f)
            Add(jgo, "engine.splines.JunctionNode.connections",
                "the crossing turns the player more than 60 degrees");
        // Tested on the path being left, with the point's index turned into a fraction to compare
        // with the clip range.
        const double fraction = a.path->GetPointFraction(a.pointIndex);
        if (InStretch(*a.path, fraction))
            Add(jgo, "engine.splines.JunctionNode.connections",
                "the junction lies in the danger stretch of " + a.path->gameObject()->name());
        // A bridge that crosses from this section's connection to the next one, moving forward,
        // switched off until the section's towers are gone.
        bool crossing = false;
        // A bridge's ends are indices of connections and may be stored either way round, so the
        // direction is read at the end it arrives at. With mine at 0, a bridge from a = 0 to b = 1
        // needs bDirection forward; one with b = 0 and a = 1 needs aDirection forward.
        for (const auto& bridge : js->bridges) {
            const bool forward = (bridge.a == mine && bridge.b == 1 - mine &&
                                  bridge.bDirection == JunctionSwitch::Direction::Forward) ||
                                 (bridge.b == mine && bridge.a == 1 - mine &&
                                  bridge.aDirection == JunctionSwitch::Direction::Forward);
            if (forward) {
                crossing = true;
                if (bridge.active)
                    Add(jgo, "Corvane.Game.LevelMechanics.Character.JunctionSwitch.bridges",
                        "the crossing is open before the section's towers are gone");
            }
        }
        if (!crossing)
            Add(jgo, "Corvane.Game.LevelMechanics.Character.JunctionSwitch.bridges",
                "no bridge crosses forward from " + from.gameObject()->name() + " to " +
                    next->gameObject()->name());
        // Returned even if the checks above found problems, so that Sections can go on along the
        // chain.
        return next;
    }

    // For each section, checks the enemies on its towers and collects them with their radius for
    // StretchCover. A path without a usable stretch is skipped, as Paths has already reported the
    // cause.
    void Enemies() {
        for (const SplineController* section : sections_) {
            const SplinePath* path = section->gameObject()->GetComponent<SplinePath>();
            if (!path || !HasStretch(*path))
                continue;
            const std::vector<Vector3> stretch = StretchPoints(*path);
            // Parallel to radius: entry i of both describes the same enemy, so they must grow
            // together.
            std::vector<const EnemyCharacterController*> guards;
            std::vector<float> radius;
            for (const auto& ref : section->listEnemyTowers) {
                const EnemyTowerController* tower = ref.get();
                // Unset entries have been reported by Sections.
                if (!tower)
                    continue;
                std::vector<EnemyCharacterController*> enemies;
                tower->gameObject()->GetComponentsInChildren(enemies);
                if (enemies.empty())
                    Add(*tower->gameObject(), "", "a tower without enemies");
                // The point one unit up in the tower's own space, brought into the world: an
                // upright tower at height 0 with a vertical scale of 2 has its top at 2.
                const Vector3 top = tower->transform()->TransformPoint({0, 1, 0});
                for (const EnemyCharacterController* enemy : enemies) {
                    // Full size in the world whatever the tower's scale, standing on its top.
                    const Vector3 scale = enemy->transform()->lossyScale();
                    const Vector3 at = enemy->transform()->position();
                    if (std::abs(scale.x - 1) > 0.01f || std::abs(scale.y - 1) > 0.01f ||
                        std::abs(scale.z - 1) > 0.01f)
                        Add(*enemy->gameObject(), "transform.scale",
                            "an enemy's size in the world must be 1, got (" + Number(scale.x) +
                                ", " + Number(scale.y) + ", " + Number(scale.z) + ")");
                    // With the top at 2, a height from just under 2 to below 2.3 is accepted.
                    // Sideways the enemy must be closer to the centre than half the tower's x
                    // scale, so a scale of 3 allows less than 1.5.
                    if (at.y < top.y - 1e-4f || at.y >= top.y + 0.3f ||
                        FlatDistance(at, top) >= tower->transform()->lossyScale().x * 0.5f)
                        Add(*enemy->gameObject(), "transform.position",
                            "the enemy does not stand on its tower's top");
                    guards.push_back(enemy);
                    radius.push_back(tower->fAttackRadius);
                }
            }
            StretchCover(*section, stretch, guards, radius);
        }
    }

    // Takes the sample points one at a time and asks whether an enemy of the section reaches them
    // and whose tower is nearest, then turns to the enemies of other sections. Distances here are
    // full ones, height included, unlike those in Towers.
    void StretchCover(const SplineController& section, const std::vector<Vector3>& stretch,
                      const std::vector<const EnemyCharacterController*>& guards,
                      const std::vector<float>& radius) {
        const GameObject& go = *section.gameObject();
        // Each flag limits its question to the first bad point, or one gap would be reported for
        // every sample in it.
        bool unguarded = false, foreign = false;
        for (const Vector3& p : stretch) {
            bool reached = false;
            for (std::size_t i = 0; i < guards.size(); ++i)
                reached = reached ||
                          engine::math::Length(guards[i]->transform()->position() - p) <= radius[i];
            // With no enemies at all this stays silent, because the empty list or the bare towers
            // have been reported before.
            if (!reached && !unguarded && !guards.empty()) {
                unguarded = true;
                Add(go, kDangerChannel, "no enemy of the section reaches the stretch at " + At(p));
            }
            // Shots go to the nearest living tower, hidden or not.
            const EnemyTowerController* nearest = nullptr;
            // On a tie the tower gathered first is kept.
            for (const EnemyTowerController* t : towers_)
                if (!nearest || engine::math::Length(t->transform()->position() - p) <
                                    engine::math::Length(nearest->transform()->position() - p))
                    nearest = t;
            const bool own =
                std::any_of(section.listEnemyTowers.begin(), section.listEnemyTowers.end(),
                            [nearest](const auto& t) { return t.get() == nearest; });
            // No nearest tower exists when the chunk has none, which Towers reports.
            if (nearest && !own && !foreign) {
                foreign = true;
                Add(go, kDangerChannel,
                    LayoutObjectPath(*nearest->gameObject()) +
                        ", a tower of another section, is the nearest at " + At(p));
            }
        }
        // Enemies of other sections (hidden, or waiting ahead) never reach this stretch.
        for (const SplineController* other : sections_) {
            if (other == &section)
                continue;
            for (const auto& ref : other->listEnemyTowers) {
                if (!ref)
                    continue;
                std::vector<EnemyCharacterController*> enemies;
                ref->gameObject()->GetComponentsInChildren(enemies);
                for (const EnemyCharacterController* e : enemies) {
                    // The closest point of the stretch decides, so an enemy gives at most one
                    // problem per listing of its tower, with the distance at its nearest.
                    float closest = 1e9f;
                    for (const Vector3& p : stretch)
                        closest =
                            std::min(closest, engine::math::Length(e->transform()->position() - p));
                    if (closest <= ref->fAttackRadius)
                        Add(*e->gameObject(), "",
                            "reaches the danger stretch of " + go.name() +
                                ", another section, from " + Number(closest));
                }
            }
        }
    }

    // A share of exactly the limit passes. A chunk without measurable road has a share of 0 and is
    // not reported here.
    void Emptiness() {
        const EmptyRoad road = MeasureEmptyRoad(chunk_);
        if (road.share() <= kMaxEmptyRoadShare)
            return;
        Add(chunk_, "",
            "the road is empty for " + Percent(road.share()) + " of its length (" +
                Number(road.empty) + " of " + Number(road.total) +
                " m with no tower, unit or danger stretch within " + Number(kEmptyRoadDistance) +
                " m); keep it under " + Percent(kMaxEmptyRoadShare));
    }

    const GameObject& chunk_;
    // Null until Run looks it up, and after that when the root has none.
    const LevelController* controller_ = nullptr;
    // The tree owns the components; the order of this list matters, since its first path is where
    // the level starts.
    std::vector<SplinePath*> paths_;
    std::vector<EnemyTowerController*> towers_;
    std::vector<SplineController*> sections_;
    std::vector<LayoutProblem> problems_;
};

}  // namespace

// Climbs to the topmost parent and puts each name in front of the text so far. Objects that share
// a parent and a name get the same path.
std::string LayoutObjectPath(const GameObject& go) {
    std::string path = go.name();
    for (const GameObject* g = go.parent(); g; g = g->parent())
        path = g->name() + "/" + path;
    return path;
}

// Cuts each path into 200 pieces and adds up their flat lengths, once for the total and once for
// the pieces with nothing near their middle.
EmptyRoad MeasureEmptyRoad(const GameObject& chunk) {
    std::vector<SplinePath*> paths;
    std::vector<SplinePositioner*> units;
    chunk.GetComponentsInChildren(paths);
    chunk.GetComponentsInChildren(units);
    // Units are placed on a path by a positioner (the template is never started, so where the
    // path puts them); only the buildings count, not the pickups.
    std::vector<Vector3> unitsAt;
    // The lookup includes an object's children, so a building below the positioned object counts
    // as well.
    for (const SplinePositioner* p : units) {
        const GameObject& go = *p->gameObject();
        if (p->spline && (go.GetComponentInChildren<UpgradeBuildingController>(true) ||
                          go.GetComponentInChildren<MinionBuildingController>(true)))
            unitsAt.push_back(p->spline->EvaluatePosition(p->fraction));
    }
    EmptyRoad road;
    for (const SplinePath* path : paths) {
        if (path->pointCount() < 2)
            continue;
        // What the player sees beside this path: its section's towers (the others are hidden
        // or far), the units, and its own stretch.
        std::vector<Vector3> busy = unitsAt;
        // A path without a section is judged by the units and its own stretch alone.
        if (const auto* section = path->gameObject()->GetComponent<SplineController>())
            for (const auto& t : section->listEnemyTowers)
                if (t)
                    busy.push_back(t->transform()->position());
        if (HasStretch(*path)) {
            const std::vector<Vector3> stretch = StretchPoints(*path);
            busy.insert(busy.end(), stretch.begin(), stretch.end());
        }
        const std::vector<Vector3> samples = Samples(*path, 0.0, 1.0);
        // Starts at 1 because each piece lies between a sample and the one before it.
        for (std::size_t i = 1; i < samples.size(); ++i) {
            const double step = FlatDistance(samples[i - 1], samples[i]);
            road.total += step;
            // A piece counts whole or not at all: 0.8 long with its middle 15.1 from the nearest
            // busy point, it adds 0.8 to both sums, while at exactly 15 it adds to the total
            // alone. With no busy points, the whole path is empty.
            if (FlatDistanceTo(busy, (samples[i - 1] + samples[i]) * 0.5f) > kEmptyRoadDistance)
                road.empty += step;
        }
    }
    return road;
}

// A new Checker for each call, so nothing carries over from one chunk to the next.
std::vector<LayoutProblem> CheckChunkLayout(const GameObject& chunk) {
    return Checker(chunk).Run();
}

}  // namespace app
