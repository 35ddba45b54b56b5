/*
 * Orders a view's draw items so that those sharing a mesh and submesh sit together while near
 * surfaces still come early. SortIntoRuns sorts twice: first to group the items and find each
 * run's nearest depth, then to order the runs by it.
 */
#include "engine/render/draw_order.h"

#include <algorithm>
#include <functional>

namespace engine {

float ViewDepth(const Matrix4& view, const Vector3& p) {
    // The camera looks down view-space -z.
    return -(view[0][2] * p.x + view[1][2] * p.y + view[2][2] * p.z + view[3][2]);
}

bool CoversNothing(const Matrix4& m) {
    // One collapsed axis still leaves a flat shape that can be seen, hence two.
    return math::CollapsedAxes(m) >= 2;
}

bool SameRun(const DrawItem& a, const DrawItem& b) {
    return a.pass == 0 && b.pass == 0 && a.mesh && a.mesh == b.mesh && a.submesh == b.submesh;
}

void SortIntoRuns(std::vector<DrawItem>& items) {
    // Items that join no run key on their own place in the listing.
    auto key = [](const DrawItem& d) {
        return d.pass == 0 && d.mesh ? reinterpret_cast<std::uintptr_t>(d.mesh) : std::uintptr_t{0};
    };
    auto byMesh = [&](const DrawItem& a, const DrawItem& b) {
        if (a.pass != b.pass)
            return a.pass < b.pass;
        if (key(a) != key(b))
            return key(a) < key(b);
        if (key(a) && a.submesh != b.submesh)
            return a.submesh < b.submesh;
        if (a.depth != b.depth)
            return a.depth < b.depth;
        return a.order < b.order;
    };
    std::sort(items.begin(), items.end(), byMesh);
    // Runs are now contiguous with their nearest item first, so its depth is handed down: depths
    // 2, 7, 9 all get runDepth 2.
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].runDepth =
            i > 0 && SameRun(items[i - 1], items[i]) ? items[i - 1].runDepth : items[i].depth;
    std::sort(items.begin(), items.end(), [&](const DrawItem& a, const DrawItem& b) {
        if (a.pass != b.pass)
            return a.pass < b.pass;
        if (a.runDepth != b.runDepth)
            return a.runDepth < b.runDepth;
        // Keeps runs of equal runDepth from interleaving, since mesh and submesh are compared
        // before depth.
        return byMesh(a, b);
    });
}

}  // namespace engine
