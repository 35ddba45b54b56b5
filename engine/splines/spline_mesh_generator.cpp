/*
 * Builds the road's vertex and index arrays by placing rings of vertices at evenly spaced
 * fractions of a channel's clip range and joining neighbouring rings with quads. The late update
 * compares the path, settings and channels with what the last build recorded and regenerates when
 * they differ. A regeneration clears everything and appends the channels one after another into
 * the shared arrays, then raises the version that renderers watch. Ring spacing and the v
 * coordinate follow world length, while positions, width and thickness stay in the path object's
 * local space.
 */
#include "engine/splines/spline_mesh_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/splines/spline_path.h"

namespace engine::splines {

PL_REGISTER_COMPONENT(SplineMeshGenerator);

namespace {

double Clamp01(double v) {
    return v >= 0.0 ? (v <= 1.0 ? v : 1.0) : 0.0;
}

// Two triangles a-b-d and d-b-c, wound so that they face `normal`.
void Quad(std::vector<std::uint32_t>& idx, const std::vector<Vector3>& pos, std::uint32_t a,
          std::uint32_t b, std::uint32_t c, std::uint32_t d, const Vector3& normal) {
    // The cross product gives the facing of a-b-d. If it points away from the wanted normal,
    // exchanging b and d flips both triangles and keeps their shared diagonal.
    const Vector3 n = math::Cross(pos[b] - pos[a], pos[d] - pos[a]);
    if (math::Dot(n, normal) < 0.0f)
        std::swap(b, d);
    idx.insert(idx.end(), {a, b, d, d, b, c});
}

}  // namespace

void SplineMeshGenerator::OnCreate() {
    Regenerate();
}

void SplineMeshGenerator::OnLateUpdate() {
    RegenerateIfChanged();
}

SplinePath* SplineMeshGenerator::GetPath() const {
    if (SplinePath* p = spline.get())
        return p;
    return GetComponent<SplinePath>();
}

SplineMeshChannel* SplineMeshGenerator::GetChannel(int index) {
    return index >= 0 && index < channelCount() ? &channels[static_cast<std::size_t>(index)]
                                                : nullptr;
}

const SplineMeshChannel* SplineMeshGenerator::GetChannel(int index) const {
    return index >= 0 && index < channelCount() ? &channels[static_cast<std::size_t>(index)]
                                                : nullptr;
}

int SplineMeshGenerator::AddChannel(std::string name, double clipFrom, double clipTo) {
    SplineMeshChannel ch;
    ch.name = std::move(name);
    ch.clipFrom = clipFrom;
    ch.clipTo = clipTo;
    channels.push_back(std::move(ch));
    return channelCount() - 1;
}

bool SplineMeshGenerator::RegenerateIfChanged() {
    const SplinePath* path = GetPath();
    const ObjectId pathId = path ? path->id() : ObjectId{};
    // The id is compared as well as the version because two paths can have equal version counts.
    // Asking for geometryVersion() also brings the path itself up to date first.
    const bool changed =
        !built_ || builtPath_ != pathId || (path && builtPathVersion_ != path->geometryVersion()) ||
        builtWidth_ != width || builtThickness_ != thickness || builtRings_ != ringsPerUnit ||
        builtTile_ != uvTileLength || builtChannels_ != channels;
    if (changed)
        Regenerate();
    return changed;
}

// Without a path the mesh ends up empty, but the inputs are still recorded, so the next check does
// not rebuild it again.
void SplineMeshGenerator::Regenerate() {
    mesh_.Clear();
    const SplinePath* path = GetPath();
    if (path)
        for (int i = 0; i < channelCount(); ++i)
            BuildChannel(*path, channels[static_cast<std::size_t>(i)], i);
    built_ = true;
    builtPath_ = path ? path->id() : ObjectId{};
    builtPathVersion_ = path ? path->geometryVersion() : 0;
    builtWidth_ = width;
    builtThickness_ = thickness;
    builtRings_ = ringsPerUnit;
    builtTile_ = uvTileLength;
    builtChannels_ = channels;
    ++meshVersion_;
}

void SplineMeshGenerator::BuildChannel(const SplinePath& path, const SplineMeshChannel& ch,
                                       int index) {
    SplineSubMesh sub;
    sub.indexStart = static_cast<std::uint32_t>(mesh_.indices.size());
    sub.channel = index;
    const double a = Clamp01(ch.clipFrom), b = Clamp01(ch.clipTo);
    const double lo = std::min(a, b), hi = std::max(a, b);
    // World length sets the ring count: at 2 rings per unit, a span of 3 gives ceil(6 - 0.0001) +
    // 1 = 7 rings, 0.5 units apart.
    const double span = path.CalculateLength(lo, hi);
    if (span <= 1e-9 || !(ringsPerUnit > 0.0f)) {
        // An empty entry keeps submesh positions equal to channel indices even when a channel
        // yields no triangles.
        mesh_.submeshes.push_back(sub);
        return;
    }
    // The small allowance keeps float noise in the length from adding a ring.
    const int rings = std::max(2, static_cast<int>(std::ceil(span * ringsPerUnit - 1e-4)) + 1);
    const bool thick = thickness > 0.0f;
    // A channel round a whole closed path meets itself: no end caps.
    const bool caps = thick && !(path.closed && lo <= 0.0 && hi >= 1.0);
    const float half = 0.5f * width * ch.widthScale;
    const float tile = uvTileLength > 0.0f ? uvTileLength : 1.0f;
    auto& P = mesh_.positions;
    auto& N = mesh_.normals;
    auto& U = mesh_.uvs;
    auto& C = mesh_.colors;
    auto& I = mesh_.indices;
    // A box section needs two vertices for each of its four faces, since a corner has a different
    // normal on each face it touches. Seven rings with caps take 8 * 7 + 8 = 64 vertices.
    const std::size_t perRing = thick ? 8 : 2;
    const std::size_t extra = caps ? 8 : 0;
    const std::size_t base = P.size();
    const std::size_t vcount = base + perRing * static_cast<std::size_t>(rings) + extra;
    P.reserve(vcount);
    N.reserve(vcount);
    U.reserve(vcount);
    C.reserve(vcount);

    auto add = [&](const Vector3& p, const Vector3& n, Vector2 uv) {
        P.push_back(p);
        N.push_back(n);
        U.push_back(uv);
        C.push_back(ch.color);
    };

    SplineSample s;
    Vector3 firstFwd{0.0f}, lastFwd{0.0f};
    for (int r = 0; r < rings; ++r) {
        // There are at least two rings, so the divisor is never zero and the last ring lands on t
        // = 1.
        const double t = static_cast<double>(r) / (rings - 1);
        path.EvaluateLocal(lo + (hi - lo) * t, s);
        const Vector3 right = s.right(), up = s.up;
        const Vector3 c = s.position + right * ch.offset.x + up * ch.offset.y;
        // Measured from the channel's own start: with a span of 3 and a tile of 1.5, the middle
        // ring gets v = 1.
        const float v = static_cast<float>(span * t / tile);
        const Vector3 tl = c - right * half, tr = c + right * half;
        add(tl, up, {0.0f, v});
        add(tr, up, {1.0f, v});
        if (thick) {
            const Vector3 down = up * thickness;
            add(tl - down, -up, {0.0f, v});
            add(tr - down, -up, {1.0f, v});
            add(tr, right, {0.0f, v});
            add(tr - down, right, {1.0f, v});
            add(tl, -right, {0.0f, v});
            add(tl - down, -right, {1.0f, v});
        }
        if (r == 0)
            firstFwd = s.forward;
        lastFwd = s.forward;
    }

    for (int r = 0; r + 1 < rings; ++r) {
        // i and j are the same slot in neighbouring rings; adding 2, 4 and 6 selects the bottom,
        // right and left faces.
        const auto i = static_cast<std::uint32_t>(base + perRing * static_cast<std::size_t>(r));
        const auto j = static_cast<std::uint32_t>(i + perRing);
        // Normals within a ring are shared by both of its rows, so any one tells the face.
        Quad(I, P, i, j, j + 1, i + 1, N[i]);
        if (thick) {
            Quad(I, P, i + 2, j + 2, j + 3, i + 3, N[i + 2]);
            Quad(I, P, i + 4, j + 4, j + 5, i + 5, N[i + 4]);
            Quad(I, P, i + 6, j + 6, j + 7, i + 7, N[i + 6]);
        }
    }

    if (caps) {
        // Caps get their own copies of the ring's corners because their normals point along the
        // path. Slots 0, 1, 3, 2 go round the outline, the order Quad needs.
        const std::size_t ends[2] = {base, base + perRing * static_cast<std::size_t>(rings - 1)};
        const Vector3 facing[2] = {-firstFwd, lastFwd};
        for (int e = 0; e < 2; ++e) {
            const std::size_t ring = ends[e];
            const auto k = static_cast<std::uint32_t>(P.size());
            add(P[ring + 0], facing[e], {0.0f, 0.0f});  // top left
            add(P[ring + 1], facing[e], {1.0f, 0.0f});  // top right
            add(P[ring + 3], facing[e], {1.0f, 1.0f});  // bottom right
            add(P[ring + 2], facing[e], {0.0f, 1.0f});  // bottom left
            Quad(I, P, k, k + 1, k + 2, k + 3, facing[e]);
        }
    }
    sub.indexCount = static_cast<std::uint32_t>(I.size()) - sub.indexStart;
    mesh_.submeshes.push_back(sub);
}

}  // namespace engine::splines
