#pragma once
// A junction node: a place where paths meet, as a list of connections (a path and a point index
// on it). While enabled it registers every connection on its path, so a follower riding that
// path reports passing the point.
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/splines/spline_path.h"

namespace engine::splines {

class SplinePath;

struct JunctionConnection {
    PL_RECORD(JunctionConnection, PL_FIELD(path), PL_FIELD(pointIndex))
    Ref<SplinePath> path;
    int pointIndex = 0;
};

class JunctionNode : public Component {
    PL_COMPONENT(JunctionNode, Component, "engine.splines.JunctionNode")
    PL_FIELDS(JunctionNode, PL_FIELD(connections))
public:
    // After editing this list in place call RefreshConnections(); the operations below do it.
    std::vector<JunctionConnection> connections;

    const std::vector<JunctionConnection>& GetConnections() const { return connections; }
    // Index of the new connection.
    int AddConnection(SplinePath* path, int pointIndex);
    void RemoveConnection(int index);
    // Index of the first connection on `path`, or -1.
    int FindConnection(const SplinePath* path) const;
    // Registers the current list on its paths again.
    void RefreshConnections();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Register();
    void Unregister();

    // Which paths hold our registrations; a copy registers for itself when enabled.
    struct Registered {
        std::vector<Ref<SplinePath>> paths;
        bool active = false;
        Registered() = default;
        Registered(const Registered&) {}
        Registered& operator=(const Registered&) { return *this; }
    };
    Registered registered_;
};

}  // namespace engine::splines
