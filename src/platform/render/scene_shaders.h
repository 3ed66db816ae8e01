/*
 * Holds the shader text for solids, their shadow map, the sky, particles and two full-screen
 * effects. Both solid sources need the same SHADOWS switch, because v_shadow is written by one and
 * read by the other. The shadow pass takes position and model matrix from the same attribute
 * locations as the solids, so one vertex layout can feed both. The sky and full-screen triangles
 * hand on v_uv, 0 to 1 across the frame, to the fragment shaders that read it. The sky lies at
 * depth 1, so over a buffer cleared to 1 it needs a depth test that passes equal values.
 */
#pragma once

// GLSL ES 3.00 sources of the scene renderer.
namespace kvx::shaders {

// Instanced solids, without their "#version" line: the renderer puts it in front with the
// quality's switches (SHADOWS: the sun's shadow map and shine; none: the cheap form for low
// quality). Per instance: model matrix (3-6), normal matrix (7-9), colour, parameters (emission,
// tiling, metres per repeat). Per vertex past the usual three: the texture axes.
inline constexpr const char* kSolidVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec3 a_normal0;
layout(location = 8) in vec3 a_normal1;
layout(location = 9) in vec3 a_normal2;
layout(location = 10) in vec4 a_colour;
layout(location = 11) in vec4 a_params;
layout(location = 12) in vec3 a_u_axis;
layout(location = 13) in vec3 a_v_axis;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
out float v_emission;
flat out float v_top;  // 1 on faces that look up (a wall's top)
#ifdef SHADOWS
uniform mat4 u_shadow_matrix;  // world to shadow map (0 to 1 on every axis)
uniform float u_shadow_offset; // metres along the normal, against self-shadowing
out vec3 v_shadow;
#endif
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(a_normal0, a_normal1, a_normal2) * a_normal;
    vec2 repeats = a_params.yz;
    if (a_params.w > 0.0) {
        mat3 m = mat3(model);
        repeats = vec2(length(m * a_u_axis), length(m * a_v_axis)) / a_params.w;
    }
    v_uv = a_uv * repeats;
    v_colour = a_colour;
    v_emission = a_params.x;
    vec3 n = normalize(v_normal);
    v_top = n.y > 0.7 ? 1.0 : 0.0;
#ifdef SHADOWS
    v_shadow = (u_shadow_matrix * vec4(world.xyz + n * u_shadow_offset, 1.0)).xyz;
#endif
    gl_Position = u_view_proj * world;
}
)";

// Works in a fixed order: texture times colour, sun cut by sunlit(), point lights, emission,
// shine, fog. A point outside the shadow map counts as fully lit, so the map's border draws no
// edge. A point light fades as the square of 1 - distance²/range²: range 10 at distance 5 gives
// 0.75 squared, 0.5625. u_point_count must not pass 4, the length of both arrays. Emission 1
// replaces the light by white, so the base colour comes through whole; shine is added after that.
// Fog from 20 to 100 is half mixed in at distance 60.
inline constexpr const char* kSolidFragment = R"(
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
in float v_emission;
flat in float v_top;
uniform sampler2D u_texture;
uniform sampler2D u_top_texture;
uniform bool u_has_top;  // faces that look up take u_top_texture
uniform bool u_lit;
uniform bool u_two_sided;
uniform bool u_additive;  // light: fades to nothing at its outline and in the fog
uniform vec3 u_eye;
uniform vec3 u_sun_direction;  // the way the light travels
uniform vec3 u_sun_colour;
uniform vec3 u_ambient;
uniform int u_point_count;
uniform vec4 u_point_position[4];  // xyz, range
uniform vec3 u_point_colour[4];
uniform vec3 u_fog;  // start, end, on
uniform vec3 u_fog_colour;
#ifdef SHADOWS
uniform float u_specular;
uniform bool u_shadows;
uniform highp sampler2DShadow u_shadow_map;
uniform vec2 u_shadow_texel;  // one texel of the map, in map coordinates
in vec3 v_shadow;
// Share of the sun that reaches the point: four filtered looks around it, so edges are soft.
float sunlit() {
    vec3 p = v_shadow;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    vec2 d = u_shadow_texel;
    float s = texture(u_shadow_map, vec3(p.xy + vec2(-d.x, -d.y), p.z));
    s += texture(u_shadow_map, vec3(p.xy + vec2(d.x, -d.y), p.z));
    s += texture(u_shadow_map, vec3(p.xy + vec2(-d.x, d.y), p.z));
    s += texture(u_shadow_map, vec3(p.xy + vec2(d.x, d.y), p.z));
    return 0.25 * s;
}
#endif
out vec4 o_colour;
void main() {
    // Uniform first: a batch without a top texture reads one texture, never both.
    vec4 base = v_colour;
    if (u_has_top)
        base *= v_top > 0.5 ? texture(u_top_texture, v_uv) : texture(u_texture, v_uv);
    else
        base *= texture(u_texture, v_uv);
    vec3 rgb = base.rgb;
    vec3 to_eye = u_eye - v_world;
    float distance = length(to_eye);
    if (u_additive) {
        vec3 facing = normalize(v_normal);
        base.a *= abs(dot(facing, to_eye / max(distance, 1e-4)));
    }
    if (u_lit) {
        vec3 n = normalize(v_normal);
        vec3 v = to_eye / max(distance, 1e-4);
        if (u_two_sided && dot(n, v) < 0.0) n = -n;
        vec3 l = -u_sun_direction;
        float diffuse = max(dot(n, l), 0.0);
#ifdef SHADOWS
        if (u_shadows && diffuse > 0.0) diffuse *= sunlit();
#endif
        vec3 light = u_ambient + u_sun_colour * diffuse;
#ifdef SHADOWS
        vec3 shine = diffuse > 0.0 ? u_sun_colour * pow(max(dot(n, normalize(l + v)), 0.0), 32.0)
                                   : vec3(0.0);
#endif
        for (int i = 0; i < u_point_count; ++i) {
            vec3 d = u_point_position[i].xyz - v_world;
            float r = max(u_point_position[i].w, 1e-3);
            float dist2 = dot(d, d);
            if (dist2 >= r * r) continue;  // out of its reach: most of the frame
            float k = 1.0 - dist2 / (r * r);
            k *= k;
            vec3 ld = d * inversesqrt(max(dist2, 1e-8));
            float nd = max(dot(n, ld), 0.0);
            light += u_point_colour[i] * nd * k;
        }
        rgb = rgb * mix(light, vec3(1.0), v_emission);
#ifdef SHADOWS
        rgb += shine * u_specular;
#endif
    }
    if (u_fog.z > 0.5) {
        float f = clamp((distance - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
        if (u_additive)
            base.a *= 1.0 - f;  // added fog colour would brighten the fog itself
        else
            rgb = mix(rgb, u_fog_colour, f);
    }
    o_colour = vec4(rgb, base.a);
}
)";

// Depth from the sun for the shadow map: positions only.
inline constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
uniform mat4 u_view_proj;
void main() {
    gl_Position = u_view_proj * (mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0));
}
)";

// Empty because the shadow pass keeps only depth, which the rasteriser writes without help; GL ES
// still needs a fragment shader for the program to link. It declares no colour output, which suits
// the framebuffer ShadowMap::ensure builds with its draw buffer set to GL_NONE. Neither colour nor
// texture is read in this pass, so a see-through solid drawn with it would darken the ground as
// much as an opaque one. Choosing what casts a shadow has to happen before the draw.
inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The sky's triangle on the far plane: drawn after the solids, it fills only what they left.
inline constexpr const char* kSkyVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_uv = 0.5 * p + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// A triangle covering the frame, from the vertex index alone.
inline constexpr const char* kFullscreenVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_uv = 0.5 * p + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The sky: horizon colour at and below eye level, blending to the top colour straight up.
inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform mat4 u_inverse_view_proj;
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 o_colour;
void main() {
    vec2 ndc = v_uv * 2.0 - 1.0;
    vec4 a = u_inverse_view_proj * vec4(ndc, -1.0, 1.0);
    vec4 b = u_inverse_view_proj * vec4(ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float t = sqrt(clamp(dir.y, 0.0, 1.0));
    o_colour = vec4(mix(u_horizon, u_top, t), 1.0);
}
)";

// Camera-facing particle quads. Per instance: position + size, colour, velocity + look.
inline constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec4 a_position_size;
layout(location = 1) in vec4 a_colour;
layout(location = 2) in vec4 a_velocity_look;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec2 v_corner;
out vec4 v_colour;
flat out int v_look;
void main() {
    vec2 corner = vec2((gl_VertexID & 1) == 1 ? 1.0 : -1.0, (gl_VertexID & 2) == 2 ? 1.0 : -1.0);
    int look = int(a_velocity_look.w + 0.5);
    vec4 centre = u_view * vec4(a_position_size.xyz, 1.0);
    float half_size = 0.5 * a_position_size.w;
    vec2 offset = corner * half_size;
    if (look == 4) {
        // Rays: a streak along the way the particle flies, as seen on screen.
        vec2 along = (u_view * vec4(a_velocity_look.xyz, 0.0)).xy;
        along = dot(along, along) > 1e-8 ? normalize(along) : vec2(0.0, 1.0);
        vec2 across = vec2(-along.y, along.x);
        offset = along * corner.y * half_size * 3.0 + across * corner.x * half_size * 0.5;
    }
    v_corner = corner;
    v_colour = a_colour;
    v_look = look;
    gl_Position = u_projection * (centre + vec4(offset, 0.0, 0.0));
}
)";

// Shapes the particle by alpha alone. v_corner runs from -1 to 1 on both axes, so r is 1 at the
// middle of an edge and about 1.41 at a corner, and every look reaches zero at the edges so that
// the quad's outline never shows. Look 0 at (0, 0.5) adds a core of 0.125 and a point of 0.5,
// giving 0.625, while (0.5, 0.5) keeps only about 0.025. Look 4 relies on the vertex shader, which
// lays y along the flight and makes the streak six times as long as wide. Other looks are a soft
// disc: r 0.5 gives 0.25.
inline constexpr const char* kParticleFragment = R"(#version 300 es
precision highp float;
in vec2 v_corner;
in vec4 v_colour;
flat in int v_look;
out vec4 o_colour;
void main() {
    float r = length(v_corner);
    float a;
    if (v_look == 0) {
        // Sparkle: a bright core with four points.
        float core = pow(max(1.0 - r, 0.0), 3.0);
        float points = max(0.0, 1.0 - abs(v_corner.x) * 6.0) * max(0.0, 1.0 - abs(v_corner.y)) +
                       max(0.0, 1.0 - abs(v_corner.y) * 6.0) * max(0.0, 1.0 - abs(v_corner.x));
        a = clamp(core + points, 0.0, 1.0);
    } else if (v_look == 4) {
        a = max(0.0, 1.0 - abs(v_corner.x)) * (1.0 - v_corner.y * v_corner.y);
    } else {
        float soft = max(1.0 - r, 0.0);
        a = soft * soft;
    }
    if (a <= 0.0) discard;
    o_colour = vec4(v_colour.rgb, v_colour.a * a);
}
)";

inline constexpr const char* kEarthquakeFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform sampler2D u_source;
uniform float u_time;
uniform float u_strength;
out vec4 o_colour;
float hash(float n) { return fract(sin(n) * 43758.5453); }
void main() {
    float beat = floor(u_time * 14.0);
    vec2 shudder = (vec2(hash(beat), hash(beat + 17.0)) - 0.5) * 0.04 * u_strength;
    float angle = hash(beat + 3.0) * 6.2831853;
    vec2 blur = vec2(cos(angle), sin(angle)) * 0.02 * u_strength;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        float t = float(i) / 7.0 - 0.5;
        sum += texture(u_source, v_uv + shudder + blur * t).rgb;
    }
    o_colour = vec4(sum / 8.0, 1.0);
}
)";

// Scales every effect by s, so strength 0 gives the picture back unchanged. u_size must be the
// real output size: row centres then fall on half numbers, the sine alternates between 1 and -1,
// and row 0 loses a quarter at full strength while row 1 loses nothing. The bright bar climbs the
// frame once in about 4.3 units of u_time. Noise is one value per output pixel, the same on all
// three channels, so it stays grey. The vignette comes last and darkens the noise too, leaving
// about 17% at the corners. The bar and noise can leave 0 to 1, hence the final clamp.
inline constexpr const char* kTelevisionFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform sampler2D u_source;
uniform float u_time;
uniform float u_strength;
uniform vec2 u_size;  // output pixels
out vec4 o_colour;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
    float s = clamp(u_strength, 0.0, 1.0);
    vec3 c = texture(u_source, v_uv).rgb;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(c, luma * vec3(1.05, 0.98, 0.86), 0.8 * s);
    // Scan lines every other row of the picture, wherever its size.
    float line = 0.5 + 0.5 * sin(v_uv.y * u_size.y * 3.14159265);
    c *= 1.0 - 0.25 * s * line;
    float bar = fract(v_uv.y - u_time * 0.23);
    c *= 1.0 + 0.2 * s * smoothstep(0.0, 0.05, bar) * (1.0 - smoothstep(0.05, 0.12, bar));
    c += (hash(floor(v_uv * u_size) + fract(u_time * 7.31) * 113.0) - 0.5) * 0.2 * s;
    vec2 d = v_uv - 0.5;
    c *= 1.0 - s * 0.85 * smoothstep(0.3, 0.75, length(d));
    o_colour = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

}  // namespace kvx::shaders
