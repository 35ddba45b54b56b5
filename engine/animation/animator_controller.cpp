/*
 * Turns a controller's JSON text into an immutable AnimatorController, or into null and one error
 * message that names the source and the place in the tree. The reader goes through parameters,
 * clips, states, default and transitions in that order, because later sections name entries of
 * earlier ones and those names are resolved to vector indices at once. The first problem throws
 * and ends the reading, and Parse turns it into the error text. When the tree is read, Parse sorts
 * the transitions by the state they leave, so that playing doesn't have to search them all.
 */
#include "engine/animation/animator_controller.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace engine {

using Json = nlohmann::json;

namespace {

// Thrown by Fail and caught in Parse, so it never leaves Parse. The message holds the JSON path
// but not the source name, which Parse puts in front.
struct ReadError {
    std::string message;
};

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string TypeName(const Json& j) {
    return j.type_name();
}

}  // namespace

// Walks the JSON tree, keeping the path of the value being read for error messages.
class AnimatorControllerReader {
public:
    // The reader fills the controller in place. After a failure it is left half filled, and Parse
    // drops it instead of returning it.
    explicit AnimatorControllerReader(AnimatorController& out) : c_(out) {}

    void Read(const Json& root) {
        if (!root.is_object())
            Fail("", "expected an object at the top level, got " + TypeName(root));
        // Each object is checked for unknown fields before its values are read, so a misspelled
        // optional field is an error and not a silently used default.
        Known(root, "", {"parameters", "clips", "states", "default", "transitions"});
        if (const Json* p = Optional(root, "parameters"))
            ReadParameters(*p);
        const Json* clips = Optional(root, "clips");
        if (!clips)
            Fail("clips", "missing (a controller needs at least one clip)");
        ReadClips(*clips);
        // Without a "states" list each clip gets a state of the same name at speed 1, with state i
        // playing clip i. Clip names are already unique, so these state names are too. A list that
        // is present replaces this entirely, and clips it doesn't mention then have no state.
        if (const Json* s = Optional(root, "states"))
            ReadStates(*s);
        else
            for (std::size_t i = 0; i < c_.clips_.size(); ++i)
                c_.states_.push_back({c_.clips_[i].name, static_cast<int>(i), 1.0f});
        // The first state is the default unless the file names another. There is at least one:
        // both an empty clip list and an empty state list are refused.
        c_.defaultState_ = 0;
        if (const Json* d = Optional(root, "default")) {
            const std::string name = String(*d, "default");
            c_.defaultState_ = c_.FindState(name);
            if (c_.defaultState_ < 0)
                Fail("default", "no state named " + Quote(name));
        }
        if (const Json* t = Optional(root, "transitions"))
            ReadTransitions(*t);
    }

private:
    // Being noreturn, it lets callers go on after a failed check without an else branch or a dummy
    // result. An empty path, used for the top level, leaves out the colon.
    [[noreturn]] static void Fail(const std::string& path, const std::string& what) {
        throw ReadError{(path.empty() ? std::string() : path + ": ") + what};
    }

    // At and Field build the path shown in errors step by step: "clips", then "clips[1]", then
    // "clips[1].events", and in the end "clips[1].events[0].time".
    static std::string At(const std::string& path, std::size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }
    static std::string Field(const std::string& path, std::string_view name) {
        return path.empty() ? std::string(name) : path + "." + std::string(name);
    }

    // Fails on the first field that isn't in the list and names the accepted ones. The caller must
    // have checked that obj is an object, since only then do its iterators have keys.
    static void Known(const Json& obj, const std::string& path,
                      std::initializer_list<std::string_view> names) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool found = false;
            for (std::string_view n : names)
                found = found || it.key() == n;
            if (!found) {
                std::string list;
                for (std::string_view n : names)
                    list += (list.empty() ? "" : ", ") + std::string(n);
                Fail(Field(path, it.key()), "unknown field (expected one of: " + list + ")");
            }
        }
    }

    // Null means the field is absent. A field written as null is present, so it reaches the type
    // check and fails there instead of taking the default. The pointer refers into the JSON tree,
    // which Parse keeps until the reading is done.
    static const Json* Optional(const Json& obj, std::string_view name) {
        auto it = obj.find(name);
        return it == obj.end() ? nullptr : &*it;
    }
    static const Json& Required(const Json& obj, const std::string& path, std::string_view name) {
        const Json* j = Optional(obj, name);
        if (!j)
            Fail(Field(path, name), "missing");
        return *j;
    }

    static const Json& Array(const Json& j, const std::string& path) {
        if (!j.is_array())
            Fail(path, "expected an array, got " + TypeName(j));
        return j;
    }
    static void Object(const Json& j, const std::string& path) {
        if (!j.is_object())
            Fail(path, "expected an object, got " + TypeName(j));
    }
    static std::string String(const Json& j, const std::string& path) {
        if (!j.is_string())
            Fail(path, "expected a text, got " + TypeName(j));
        return j.get<std::string>();
    }
    static std::string Name(const Json& j, const std::string& path) {
        std::string s = String(j, path);
        if (s.empty())
            Fail(path, "must not be empty");
        return s;
    }
    static float Number(const Json& j, const std::string& path) {
        // Whole numbers pass as well, so "speed": 2 needs no decimal point.
        if (!j.is_number())
            Fail(path, "expected a number, got " + TypeName(j));
        const double v = j.get<double>();
        if (!std::isfinite(v))
            Fail(path, "must be a finite number");
        return static_cast<float>(v);
    }
    static bool Bool(const Json& j, const std::string& path) {
        if (!j.is_boolean())
            Fail(path, "expected true or false, got " + TypeName(j));
        return j.get<bool>();
    }
    static int Int(const Json& j, const std::string& path) {
        // Judged by how the number is written: 2 passes, while 2.0 is a floating-point value to
        // the library and is refused.
        if (!j.is_number_integer())
            Fail(path, "expected a whole number, got " + TypeName(j));
        return j.get<int>();
    }
    static Vector3 Vec3(const Json& j, const std::string& path) {
        if (!j.is_array() || j.size() != 3)
            Fail(path, "expected an array of three numbers");
        // Each element carries its own index in the path, so a bad second component is reported at
        // "value[1]".
        return Vector3(Number(j[0], At(path, 0)), Number(j[1], At(path, 1)),
                       Number(j[2], At(path, 2)));
    }

    // Appends the parameters in file order. A parameter's position in this list is the index that
    // conditions store and that the animator uses for its values.
    void ReadParameters(const Json& list) {
        Array(list, "parameters");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = At("parameters", i);
            const Json& p = list[i];
            Object(p, path);
            Known(p, path, {"name", "type", "default"});
            AnimatorParameter param;
            param.name = Name(Required(p, path, "name"), Field(path, "name"));
            // Compared with the entries read so far, so the error points at the second use of a
            // name.
            if (c_.FindParameter(param.name) >= 0)
                Fail(Field(path, "name"), "duplicate parameter " + Quote(param.name));
            const std::string type = String(Required(p, path, "type"), Field(path, "type"));
            // Optional for every type except triggers; when it is absent, the value
            // AnimatorParameter starts with stays.
            const Json* def = Optional(p, "default");
            const std::string defPath = Field(path, "default");
            if (type == "float") {
                param.type = AnimatorParameterType::Float;
                if (def)
                    param.defaultFloat = Number(*def, defPath);
            } else if (type == "int") {
                param.type = AnimatorParameterType::Int;
                if (def)
                    param.defaultInt = Int(*def, defPath);
            } else if (type == "bool") {
                param.type = AnimatorParameterType::Bool;
                if (def)
                    param.defaultBool = Bool(*def, defPath);
            } else if (type == "trigger") {
                param.type = AnimatorParameterType::Trigger;
                // A trigger is set by a call and cleared by the transition that takes it, so a
                // default for it is refused, not ignored.
                if (def)
                    Fail(defPath, "a trigger has no default");
            } else {
                Fail(Field(path, "type"),
                     "unknown type " + Quote(type) + " (expected float, int, bool or trigger)");
            }
            c_.parameters_.push_back(std::move(param));
        }
    }

    void ReadClips(const Json& list) {
        Array(list, "clips");
        if (list.empty())
            Fail("clips", "must list at least one clip");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = At("clips", i);
            const Json& j = list[i];
            Object(j, path);
            Known(j, path, {"name", "duration", "loop", "events", "curves"});
            AnimationClip clip;
            clip.name = Name(Required(j, path, "name"), Field(path, "name"));
            if (c_.FindClip(clip.name) >= 0)
                Fail(Field(path, "name"), "duplicate clip " + Quote(clip.name));
            // Read before events and curves, because both check their times against it.
            clip.duration = Number(Required(j, path, "duration"), Field(path, "duration"));
            // Playing divides by the duration, both for normalized time and for counting loops, so
            // zero must not get through.
            if (!(clip.duration > 0.0f))
                Fail(Field(path, "duration"), "must be above 0");
            if (const Json* l = Optional(j, "loop"))
                clip.loop = Bool(*l, Field(path, "loop"));
            if (const Json* e = Optional(j, "events"))
                ReadEvents(*e, Field(path, "events"), clip);
            if (const Json* cv = Optional(j, "curves"))
                ReadCurves(*cv, Field(path, "curves"), clip);
            c_.clips_.push_back(std::move(clip));
        }
    }

    static void ReadEvents(const Json& list, const std::string& path, AnimationClip& clip) {
        Array(list, path);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string ep = At(path, i);
            const Json& j = list[i];
            Object(j, ep);
            Known(j, ep, {"time", "function"});
            AnimationEvent ev;
            ev.time = Number(Required(j, ep, "time"), Field(ep, "time"));
            // Both ends are allowed: in a 2 s clip, 0 and 2 pass and 2.1 fails.
            if (ev.time < 0.0f || ev.time > clip.duration)
                Fail(Field(ep, "time"), "must lie within the clip's duration of " +
                                            fmt::format("{:g}", clip.duration) + " s");
            ev.function = Name(Required(j, ep, "function"), Field(ep, "function"));
            // Events fire in list order, so the list must be in time order too. Equal times are
            // allowed and fire as listed: 0.2, 0.5, 0.5 passes, while 0.5, 0.2 fails.
            if (!clip.events.empty() && ev.time < clip.events.back().time)
                Fail(Field(ep, "time"), "events must be listed in time order");
            clip.events.push_back(std::move(ev));
        }
    }

    static void ReadCurves(const Json& list, const std::string& path, AnimationClip& clip) {
        Array(list, path);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string cp = At(path, i);
            const Json& j = list[i];
            Object(j, cp);
            Known(j, cp, {"path", "property", "interpolation", "keys"});
            PoseCurve curve;
            // Without a path the curve's path stays empty, and Rebind then binds it to the
            // animator's own transform.
            if (const Json* p = Optional(j, "path"))
                curve.path = String(*p, Field(cp, "path"));
            const std::string prop = String(Required(j, cp, "property"), Field(cp, "property"));
            if (prop == "localPosition")
                curve.property = CurveProperty::LocalPosition;
            else if (prop == "localRotation")
                curve.property = CurveProperty::LocalRotation;
            else if (prop == "localScale")
                curve.property = CurveProperty::LocalScale;
            else
                Fail(Field(cp, "property"), "unknown property " + Quote(prop) +
                                                " (expected localPosition, localRotation or "
                                                "localScale)");
            // When absent, the curve keeps the interpolation PoseCurve starts with.
            if (const Json* in = Optional(j, "interpolation")) {
                const std::string name = String(*in, Field(cp, "interpolation"));
                if (name == "linear")
                    curve.interpolation = CurveInterpolation::Linear;
                else if (name == "smooth")
                    curve.interpolation = CurveInterpolation::Smooth;
                else if (name == "step")
                    curve.interpolation = CurveInterpolation::Step;
                else
                    Fail(Field(cp, "interpolation"), "unknown interpolation " + Quote(name) +
                                                         " (expected linear, smooth or step)");
            }
            const std::string kp = Field(cp, "keys");
            const Json& keys = Array(Required(j, cp, "keys"), kp);
            if (keys.empty())
                Fail(kp, "a curve needs at least one key");
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const std::string keyPath = At(kp, k);
                Object(keys[k], keyPath);
                Known(keys[k], keyPath, {"time", "value"});
                PoseKey key;
                key.time = Number(Required(keys[k], keyPath, "time"), Field(keyPath, "time"));
                if (key.time < 0.0f || key.time > clip.duration)
                    Fail(Field(keyPath, "time"), "must lie within the clip's duration of " +
                                                     fmt::format("{:g}", clip.duration) + " s");
                // Stricter than for events: equal times fail too, so 0, 0.5, 0.5 is refused.
                // Between neighbouring keys there is thus always a span above zero.
                if (!curve.keys.empty() && key.time <= curve.keys.back().time)
                    Fail(Field(keyPath, "time"), "key times must increase");
                key.value = Vec3(Required(keys[k], keyPath, "value"), Field(keyPath, "value"));
                // Worked out for every key whatever the curve's property is, taking the three
                // numbers as Euler angles. It matters only for localRotation curves, as the pose
                // uses the plain value for position and scale. Doing it here spares the conversion
                // at each sample.
                key.rotation = math::Euler(key.value);
                curve.keys.push_back(key);
            }
            clip.curves.push_back(std::move(curve));
        }
    }

    // Runs after the clips are read, since each state stores the index of its clip. Several states
    // may name the same clip, for instance to play it at different speeds.
    void ReadStates(const Json& list) {
        Array(list, "states");
        if (list.empty())
            Fail("states", "must list at least one state");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = At("states", i);
            const Json& j = list[i];
            Object(j, path);
            Known(j, path, {"name", "clip", "speed"});
            AnimatorState st;
            st.name = Name(Required(j, path, "name"), Field(path, "name"));
            if (c_.FindState(st.name) >= 0)
                Fail(Field(path, "name"), "duplicate state " + Quote(st.name));
            const std::string clip = Name(Required(j, path, "clip"), Field(path, "clip"));
            st.clip = c_.FindClip(clip);
            // With this check every state's clip index is valid, which is why the animator indexes
            // clips() without testing it.
            if (st.clip < 0)
                Fail(Field(path, "clip"), "no clip named " + Quote(clip));
            // The range isn't limited. Zero holds the clip still and a negative speed runs it
            // backwards; in both cases the clip's events don't fire at a positive animator speed.
            if (const Json* s = Optional(j, "speed"))
                st.speed = Number(*s, Field(path, "speed"));
            c_.states_.push_back(std::move(st));
        }
    }

    // Resolves a state name to its index. Where allowAny is set, as for "from", the word any gives
    // -1, the mark for a transition that may leave any state; it is tested first and so wins over
    // a state of that name. For "to" it is looked up like any other name.
    int StateRef(const Json& j, const std::string& path, bool allowAny) {
        const std::string name = Name(j, path);
        if (allowAny && name == "any")
            return -1;
        const int s = c_.FindState(name);
        if (s < 0)
            Fail(path, "no state named " + Quote(name));
        return s;
    }

    // Unlike a transition's "trigger" field, a condition never creates a parameter: an unknown
    // name is an error here.
    int ParameterRef(const std::string& name, const std::string& path) {
        const int p = c_.FindParameter(name);
        if (p < 0)
            Fail(path, "no parameter named " + Quote(name));
        return p;
    }

    // Reads one comparison and checks that it suits the parameter's type. For example, {"param":
    // "speed", "greater": 0.1} on a float parameter becomes mode Greater with threshold 0.1, while
    // the same comparison on a bool is refused.
    void ReadCondition(const Json& j, const std::string& path, AnimatorTransition& t) {
        Object(j, path);
        Known(j, path, {"param", "equals", "notEqual", "greater", "less"});
        const std::string name = Name(Required(j, path, "param"), Field(path, "param"));
        AnimatorCondition cond;
        cond.parameter = ParameterRef(name, Field(path, "param"));
        const AnimatorParameter& p = c_.parameters_[static_cast<std::size_t>(cond.parameter)];
        const char* modes[] = {"equals", "notEqual", "greater", "less"};
        const ConditionMode values[] = {ConditionMode::Equals, ConditionMode::NotEqual,
                                        ConditionMode::Greater, ConditionMode::Less};
        const Json* operand = nullptr;
        std::string modeName;
        // All four names are tried even after a match, so that a second comparison is reported
        // instead of being dropped. A range therefore takes two conditions: one with greater, one
        // with less.
        for (int m = 0; m < 4; ++m) {
            if (const Json* o = Optional(j, modes[m])) {
                if (operand)
                    Fail(Field(path, modes[m]), "a condition has one comparison only");
                operand = o;
                modeName = modes[m];
                cond.mode = values[m];
            }
        }
        // Without a comparison modeName is empty and this path would end in a bare dot. The checks
        // that can fail for a missing operand therefore report path, not op.
        const std::string op = Field(path, modeName);
        switch (p.type) {
            case AnimatorParameterType::Trigger:
                if (operand)
                    Fail(op, "a trigger condition takes no comparison");
                cond.mode = ConditionMode::Trigger;
                break;
            case AnimatorParameterType::Bool:
                if (!operand || cond.mode != ConditionMode::Equals)
                    Fail(path, "a bool condition needs \"equals\": true or false");
                // true and false become 1 and 0, the same numbers Holds makes of a bool value.
                cond.threshold = Bool(*operand, op) ? 1.0f : 0.0f;
                break;
            case AnimatorParameterType::Float:
                // Equality isn't offered for floats; both equals and notEqual end up in this
                // error.
                if (!operand ||
                    (cond.mode != ConditionMode::Greater && cond.mode != ConditionMode::Less))
                    Fail(path, "a float condition needs \"greater\" or \"less\"");
                cond.threshold = Number(*operand, op);
                break;
            case AnimatorParameterType::Int:
                if (!operand)
                    Fail(path, "an int condition needs equals, notEqual, greater or less");
                // Read as a whole number first, so 1.5 is refused for an int parameter, then
                // stored in the float threshold shared by all types.
                cond.threshold = static_cast<float>(Int(*operand, op));
                break;
        }
        t.conditions.push_back(cond);
    }

    // Appends the transitions in file order, which is also their precedence among those leaving
    // the same state.
    void ReadTransitions(const Json& list) {
        Array(list, "transitions");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = At("transitions", i);
            const Json& j = list[i];
            Object(j, path);
            Known(j, path,
                  {"from", "to", "trigger", "conditions", "exitTime", "canTransitionToSelf"});
            AnimatorTransition t;
            t.from = StateRef(Required(j, path, "from"), Field(path, "from"), true);
            t.to = StateRef(Required(j, path, "to"), Field(path, "to"), false);
            // Read before "conditions", so a condition of the same transition may already name a
            // trigger that is declared only here.
            if (const Json* tr = Optional(j, "trigger")) {
                const std::string tp = Field(path, "trigger");
                const std::string name = Name(*tr, tp);
                int p = c_.FindParameter(name);
                // An undeclared trigger is added to the parameters. With two parameters read so
                // far it becomes the third, at index 2, and a later transition naming it finds
                // that same entry. A misspelled trigger name thus makes a new trigger and no
                // error.
                if (p < 0) {
                    AnimatorParameter param;
                    param.name = name;
                    param.type = AnimatorParameterType::Trigger;
                    c_.parameters_.push_back(std::move(param));
                    p = static_cast<int>(c_.parameters_.size()) - 1;
                } else if (c_.parameters_[static_cast<std::size_t>(p)].type !=
                           AnimatorParameterType::Trigger) {
                    Fail(tp, "parameter " + Quote(name) + " is not a trigger");
                }
                // Stored like any other condition, so "trigger": "jump" means the same as a
                // condition with only "param": "jump". Further conditions are added to it, and all
                // of them must hold.
                t.conditions.push_back({p, ConditionMode::Trigger, 0.0f});
            }
            if (const Json* cs = Optional(j, "conditions")) {
                const std::string cp = Field(path, "conditions");
                Array(*cs, cp);
                for (std::size_t k = 0; k < cs->size(); ++k)
                    ReadCondition((*cs)[k], At(cp, k), t);
            }
            if (const Json* e = Optional(j, "exitTime")) {
                // The exit time is in clip lengths, not seconds: 0.9 on a 2 s clip means 1.8 s.
                // There is no upper limit, because normalized time keeps growing; 2.5 waits until
                // halfway through the third loop.
                t.hasExitTime = true;
                t.exitTime = Number(*e, Field(path, "exitTime"));
                if (t.exitTime < 0.0f)
                    Fail(Field(path, "exitTime"), "must not be negative");
            }
            if (const Json* s = Optional(j, "canTransitionToSelf"))
                t.canTransitionToSelf = Bool(*s, Field(path, "canTransitionToSelf"));
            // Holds returns true for a transition without conditions and exit time, so such an
            // entry would be taken at the very first step.
            if (t.conditions.empty() && !t.hasExitTime)
                Fail(path, "a transition needs a trigger, conditions or an exitTime");
            // An exit time alone isn't enough here, as it would apply to whichever state is
            // playing and pull each of them to the same target.
            if (t.from < 0 && t.conditions.empty())
                Fail(path, "a transition from any state needs a trigger or conditions");
            c_.transitions_.push_back(std::move(t));
        }
    }

    AnimatorController& c_;
};

// Returns the finished controller, or null with error set. On success error is left as it was, so
// callers should go by the returned pointer. source isn't opened; it only labels the messages and
// is kept in the controller.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view json,
                                                                    std::string_view source,
                                                                    std::string& error) {
    const std::string prefix = std::string(source) + ": ";
    Json root;
    try {
        root = Json::parse(json.begin(), json.end());
    } catch (const Json::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag.
        std::string what = e.what();
        if (auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != what.npos)
            what = what.substr(end + 2);
        error = prefix + "malformed JSON: " + what;
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    controller->source_ = std::string(source);
    try {
        // Every failure from here on drops the only reference to the controller, so no caller gets
        // to see a partly read one.
        AnimatorControllerReader(*controller).Read(root);
    } catch (const ReadError& e) {
        error = prefix + e.message;
        return nullptr;
    } catch (const Json::exception& e) {
        // An error raised by the library itself while the tree is read has no JSON path, so only
        // the source name goes in front.
        error = prefix + e.what();
        return nullptr;
    }
    // One list per state, empty ones included, so a state without transitions can be looked up
    // like the others.
    controller->fromState_.resize(controller->states_.size());
    for (std::size_t i = 0; i < controller->transitions_.size(); ++i) {
        // Going through the indices upwards keeps file order within each list, and the animator
        // takes the first transition that holds. With "from" values any, 0, 1, 0 the any-state
        // list is {0}, state 0 gets {1, 3} and state 1 gets {2}.
        const int from = controller->transitions_[i].from;
        (from < 0 ? controller->fromAny_ : controller->fromState_[static_cast<std::size_t>(from)])
            .push_back(static_cast<std::uint32_t>(i));
    }
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::LoadFile(const std::string& path,
                                                                       std::string& error) {
    // Binary mode hands the bytes over unchanged, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return nullptr;
    }
    std::ostringstream text;
    // An empty file gives an empty text, which Parse then reports as malformed JSON.
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

// Exact, case-sensitive search from the front; -1 means not found. The reader calls it while the
// list is still growing, both to refuse duplicates and to resolve names, so names are unique and
// the first match is the only one.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Play calls this each time it is given a name, and the cost grows with the number of states.
// Transitions hold indices already and don't come through here.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// States keep the index this returns, so the order of clips_ must not change once states have been
// read.
int AnimatorController::FindClip(std::string_view name) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

}  // namespace engine
