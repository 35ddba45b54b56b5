#include "engine/gl/gl_shaders.h"

#include <algorithm>
#include <vector>

namespace engine::glshaders {
namespace {

// Fog as RenderSettings::FogFactor computes it, in one form for every mode so the shader has no
// branch: clamp(x d + y) exp2(-(z d + w d^2)). The backend picks the coefficients (off: 0 1 0 0).
constexpr const char* kFog = R"(
uniform vec4 uFogColor;
uniform vec4 uFogParams;
uniform vec3 uCameraPos;
float FogFactor(float d) {
    d = max(d, 0.0);
    float ramp = clamp(uFogParams.x * d + uFogParams.y, 0.0, 1.0);
    return ramp * exp2(-(uFogParams.z + uFogParams.w * d) * d);
}
#ifdef NO_FOG
vec3 ApplyFog(vec3 color, vec3 worldPos) { return color; }
#else
vec3 ApplyFog(vec3 color, vec3 worldPos) {
    return mix(uFogColor.rgb, color, FogFactor(length(worldPos - uCameraPos)));
}
#endif
)";

// Lighting and fog are worked out per vertex: on these small round shapes and flat grounds the
// picture is the same, and the fragment stage (most of a software rasteriser's frame) only
// writes a colour. Each draw is a run of instances with their own model matrix, normal matrix
// and tint, so repeated meshes (paint rows, pickups, minions' limbs) go in one call.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormalMatrix0;
layout(location = 9) in vec3 aNormalMatrix1;
layout(location = 10) in vec3 aNormalMatrix2;
layout(location = 11) in vec4 aTint;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#ifdef LIQUID
out float vWorldY;
out vec4 vBase;
out vec3 vVertexColor;
out vec3 vLight;
out float vFog;
#else
out vec4 vColor;
#endif
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal);
    vec3 light = uAmbient + uLightColor * max(dot(n, uLightDir), 0.0);
    float fog = FogFactor(length(world.xyz - uCameraPos));
    vec4 base = aTint * aColor;
#ifdef LIQUID
    vWorldY = world.y;
    vBase = base;
    vVertexColor = aColor.rgb;
    vLight = light;
    vFog = fog;
#else
    vColor = vec4(mix(uFogColor.rgb, base.rgb * light, fog), base.a);
#endif
    gl_Position = uViewProj * world;
}
)";

// Liquid containers (LIQUID defined) only: uPlane y is the fill plane's world height, z 1 to
// discard above it. Plain meshes take the variant without the branch and its discard, so the
// rasteriser keeps its early depth test for them.
constexpr const char* kLitFragment = R"(
#ifdef LIQUID
in float vWorldY;
in vec4 vBase;
in vec3 vVertexColor;
in vec3 vLight;
in float vFog;
uniform vec4 uPlane;
uniform vec4 uLiquidColor;
#else
in vec4 vColor;
#endif
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef LIQUID
    vec4 base = vBase;
    float above = vWorldY - uPlane.y;
    if (above > 0.0) {
        if (uPlane.z > 0.5) discard;
    } else {
        base.rgb = uLiquidColor.rgb * vVertexColor;
        // A lighter rim where the surface meets the wall makes the level easy to read.
        base.rgb = mix(base.rgb, vec3(1.0), 0.35 * (1.0 - smoothstep(0.0, 0.08, -above)));
    }
    fragColor = vec4(mix(uFogColor.rgb, base.rgb * vLight, vFog), base.a);
#else
    fragColor = vColor;
#endif
}
)";

// A grid over the screen at the far plane; each vertex works out the view ray through it and
// the gradient colour there. The gradient is smooth enough that a 4 x 16 grid is exact to the
// eye, and the fragment stage only writes the colour. At and below the horizon the gradient is
// the tint itself, which the backend clears the target to: cells wholly there collapse to
// nothing, so the rasteriser only walks the strip of sky above the horizon.
constexpr const char* kSkyVertex = R"(
const int kColumns = 4;
const int kRows = 16;
uniform mat4 uInvViewProj;
uniform vec4 uTint;
out vec3 vColor;
vec2 ScreenAt(ivec2 grid) {
    return vec2(grid) / vec2(float(kColumns), float(kRows)) * 2.0 - 1.0;
}
vec3 RayAt(vec2 p) {
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    return normalize(far.xyz / far.w - near.xyz / near.w);
}
void main() {
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID - cell * 6;
    ivec2 origin = ivec2(cell - (cell / kColumns) * kColumns, cell / kColumns);
    // Two triangles a cell: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
    int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    vec2 p = ScreenAt(origin + ivec2(cx, cy));
    float highest = max(max(RayAt(ScreenAt(origin)).y, RayAt(ScreenAt(origin + ivec2(1, 0))).y),
                        max(RayAt(ScreenAt(origin + ivec2(0, 1))).y,
                            RayAt(ScreenAt(origin + ivec2(1, 1))).y));
    // The horizon is the tint itself (the fog colour matches it), deepening towards the zenith.
    vec3 zenith = uTint.rgb * vec3(0.62, 0.74, 0.92);
    vColor = mix(uTint.rgb, zenith, smoothstep(0.0, 0.75, RayAt(p).y));
    gl_Position = highest > 0.0 ? vec4(p, 1.0, 1.0) : vec4(0.0, 0.0, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
    vec3 center = (uModel * vec4(aCenterSize.xyz, 1.0)).xyz;
    vec3 world = center + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aCenterSize.w;
    vUv = aCorner * 2.0;
    vColor = aColor;
    vWorldPos = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
uniform vec4 uTint;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = (1.0 - smoothstep(0.55, 1.0, r)) * vColor.a * uTint.a;
    if (a < 0.004) discard;
    fragColor = vec4(ApplyFog(vColor.rgb * uTint.rgb, vWorldPos), a);
}
)";

// Glyphs and overlay quads. A u below 0 marks a solid quad (no atlas lookup).
constexpr const char* kTextVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorldPos = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr const char* kTextFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
uniform sampler2D uAtlas;
uniform float uLodBias;
layout(location = 0) out vec4 fragColor;
void main() {
    float coverage = vUv.x < 0.0 ? 1.0 : texture(uAtlas, vUv, uLodBias).r;
    float a = coverage * vColor.a;
    if (a < 0.004) discard;
    fragColor = vec4(ApplyFog(vColor.rgb, vWorldPos), a);
}
)";

// Untextured overlay quads: the colour as it comes.
constexpr const char* kSolidFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

GLuint Compile(GLenum stage, const char* name, const char* const* parts, GLsizei count,
               std::string& error) {
    const GLuint s = glCreateShader(stage);
    glShaderSource(s, count, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string("shader '") + name + "' (" +
                (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                ") does not compile: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

const Sources kLit{"lit", kLitVertex, kLitFragment};
const Sources kLitLiquid{"lit liquid", kLitVertex, kLitFragment, "#define LIQUID 1\n"};
const Sources kSky{"sky", kSkyVertex, kSkyFragment};
const Sources kParticle{"particle", kParticleVertex, kParticleFragment};
const Sources kText{"text", kTextVertex, kTextFragment};
// Screen-space overlay: the same quads, never fogged; its solid quads skip the atlas.
const Sources kOverlay{"overlay", kTextVertex, kTextFragment, "#define NO_FOG 1\n"};
const Sources kOverlaySolid{"overlay solid", kTextVertex, kSolidFragment};

const char* Prefix(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                : "#version 330 core\n";
}

GLuint Build(const Sources& src, bool gles, std::string& error) {
    const char* vs[] = {Prefix(gles), src.defines, kFog, src.vertex};
    const char* fs[] = {Prefix(gles), src.defines, kFog, src.fragment};
    const GLuint v = Compile(GL_VERTEX_SHADER, src.name, vs, 4, error);
    if (!v)
        return 0;
    const GLuint f = Compile(GL_FRAGMENT_SHADER, src.name, fs, 4, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("shader '") + src.name + "' does not link: " + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine::glshaders
