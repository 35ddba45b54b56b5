#pragma once
// A directional light shining along its transform's +Z.
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_listing.h"

namespace engine {

enum class LightType : std::uint8_t { Directional };
PL_ENUM(LightType, Directional)

class Light : public Component {
    PL_COMPONENT(Light, Component, "engine.Light")
    PL_FIELDS(Light, PL_FIELD(type), PL_FIELD(color, FieldAs::Color), PL_FIELD(intensity))
public:
    ~Light() override;

    LightType type = LightType::Directional;
    Color color{1.0f, 0.957f, 0.839f, 1.0f};
    float intensity = 1.0f;

    // The direction the light travels, in world space.
    Vector3 direction() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    RenderListing listing_;
};

}  // namespace engine
