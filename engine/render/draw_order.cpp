#include "engine/render/draw_order.h"

#include <algorithm>

namespace engine {

float ViewDepth(const Matrix4& view, const Vector3& p) {
    // The camera looks down view-space -z.
    return -(view[0][2] * p.x + view[1][2] * p.y + view[2][2] * p.z + view[3][2]);
}

void SortFrontToBack(std::vector<DrawItem>& items) {
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.pass != b.pass)
            return a.pass < b.pass;
        if (a.depth != b.depth)
            return a.depth < b.depth;
        return a.order < b.order;
    });
}

}  // namespace engine
