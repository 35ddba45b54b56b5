#pragma once
// Internal to engine/gl: the backend's shader programs. Sources are written once for GLSL 3.30
// core and GLSL ES 3.00; a prefix picks the version line and the precision defaults.
#include "engine/gl/gl_api.h"

#include <string>

namespace engine::glshaders {

// Vertex attribute slots shared by the programs.
enum Attribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kColor = 3,
    // Lit meshes, per instance: model matrix columns, normal matrix columns, tint.
    kModel0 = 4,
    kNormalMatrix0 = 8,
    kTint = 11,
    // Particles: per-vertex corner, per-instance centre and size, per-instance colour.
    kCorner = 0,
    kCenterSize = 1,
    kInstanceColor = 2,
};

struct Sources {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* defines = "";  // lines after the version, in both stages
};

extern const Sources kLit;
extern const Sources kLitLiquid;
extern const Sources kSky;
extern const Sources kParticle;
extern const Sources kText;
extern const Sources kOverlay;
extern const Sources kOverlaySolid;

// The version line and defaults for the context's dialect.
const char* Prefix(bool gles);
// Compiles and links; 0 with the driver's log in `error`.
GLuint Build(const Sources& sources, bool gles, std::string& error);

}  // namespace engine::glshaders
