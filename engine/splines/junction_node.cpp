/*
 * Keeps a node's connections registered as junctions on the paths they name. Enabling registers
 * the whole list; disabling or destroying withdraws it. Edits made through the methods withdraw
 * and register again, using the remembered paths because the list may already have changed.
 */
#include "engine/splines/junction_node.h"

#include "engine/splines/spline_path.h"

namespace engine::splines {

PL_REGISTER_COMPONENT(JunctionNode);

int JunctionNode::AddConnection(SplinePath* path, int pointIndex) {
    connections.push_back({Ref<SplinePath>(path), pointIndex});
    RefreshConnections();
    return static_cast<int>(connections.size()) - 1;
}

void JunctionNode::RemoveConnection(int index) {
    if (index < 0 || index >= static_cast<int>(connections.size()))
        return;
    connections.erase(connections.begin() + index);
    // Links carry their index in the list, and erasing shifts the later ones down, so all are
    // registered anew.
    RefreshConnections();
}

int JunctionNode::FindConnection(const SplinePath* path) const {
    // Without the null test, a null argument would match the first connection whose path is empty.
    for (std::size_t i = 0; i < connections.size(); ++i)
        if (path && connections[i].path.get() == path)
            return static_cast<int>(i);
    return -1;
}

void JunctionNode::RefreshConnections() {
    if (!registered_.active)
        return;
    Unregister();
    Register();
}

void JunctionNode::OnEnable() {
    registered_.active = true;
    Register();
}

void JunctionNode::OnDisable() {
    registered_.active = false;
    Unregister();
}

void JunctionNode::OnDestroy() {
    registered_.active = false;
    Unregister();
}

void JunctionNode::Register() {
    for (std::size_t i = 0; i < connections.size(); ++i) {
        SplinePath* path = connections[i].path.get();
        if (!path)
            continue;
        path->AddJunction(this, static_cast<int>(i), connections[i].pointIndex);
        // Several connections may share a path; it is remembered once, as one RemoveJunctions call
        // per path withdraws this node.
        bool known = false;
        for (const auto& r : registered_.paths)
            known = known || r.get() == path;
        if (!known)
            registered_.paths.push_back(Ref<SplinePath>(path));
    }
}

void JunctionNode::Unregister() {
    for (const auto& r : registered_.paths)
        if (SplinePath* path = r.get())
            path->RemoveJunctions(this);
    registered_.paths.clear();
}

}  // namespace engine::splines
