#pragma once
// Sweeps a road (a flat strip, or a box section when it has thickness) along a path, one strip
// per channel over the channel's clip range. The mesh lies in the local space of the path's
// object (put the generator on that object) and is made again when the path's geometry, the
// channels or the settings change.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/splines/spline_mesh_data.h"
#include "engine/splines/spline_path.h"

namespace engine::splines {

class SplinePath;

class SplineMeshGenerator : public Component {
    PL_COMPONENT(SplineMeshGenerator, Component, "engine.splines.SplineMeshGenerator")
    PL_FIELDS(SplineMeshGenerator, PL_FIELD(spline), PL_FIELD(width), PL_FIELD(thickness),
              PL_FIELD(ringsPerUnit), PL_FIELD(uvTileLength), PL_FIELD(channels))
public:
    Ref<SplinePath> spline;  // empty: the path on the same object
    float width = 2.0f;
    float thickness = 0.0f;     // 0: a flat strip facing the path's up
    float ringsPerUnit = 2.0f;  // cross-sections per world unit of path
    float uvTileLength = 1.0f;  // world units per repeat of the v coordinate
    std::vector<SplineMeshChannel> channels;

    SplinePath* GetPath() const;
    int channelCount() const { return static_cast<int>(channels.size()); }
    // The channel at `index`, or null.
    SplineMeshChannel* GetChannel(int index);
    const SplineMeshChannel* GetChannel(int index) const;
    int AddChannel(std::string name, double clipFrom = 0.0, double clipTo = 1.0);

    // Makes the mesh now.
    void Regenerate();
    // Makes it when something it is built from changed; true when it did.
    bool RegenerateIfChanged();
    const SplineMeshData& mesh() const { return mesh_; }
    // Changes with every regeneration, so a renderer knows to upload again.
    std::uint32_t meshVersion() const { return meshVersion_; }

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void BuildChannel(const SplinePath& path, const SplineMeshChannel& ch, int index);

    SplineMeshData mesh_;
    std::uint32_t meshVersion_ = 0;
    // Inputs of the last build.
    std::vector<SplineMeshChannel> builtChannels_;
    ObjectId builtPath_;
    std::uint32_t builtPathVersion_ = 0;
    float builtWidth_ = 0.0f;
    float builtThickness_ = 0.0f;
    float builtRings_ = 0.0f;
    float builtTile_ = 0.0f;
    bool built_ = false;
};

}  // namespace engine::splines
