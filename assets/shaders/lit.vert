// Lit surfaces (track, cars, scenery): vertex colour x "_Color" x "_MainTex", sun light with shadows,
// sky/ground ambient, highlights, a sky reflection for paint and glass ("_Reflect"), emission
// ("_EmissionColor", brake lights) and fog. Lighting is worked out per vertex and only combined per pixel
// (with the shadow); PIXEL_LIGHTING (the top quality levels) does highlights and reflections per pixel.
// "_WorldUV" > 0 maps "_MainTex" over the ground from above instead (that many repeats per metre): fields,
// sand, gravel, and the grain of untextured rock, water and foliage. "_MainTexLevels" (gain, bias) turns
// the texture's value into the colour factor, so a grey grain texture can brighten and darken around 1.
// Every pixel reads one texture: a software renderer spends a good part of a pixel on each read.
#pragma keywords SHADOWS_ON PIXEL_LIGHTING
#pragma property _MainTex_ST 1 1 0 0
#pragma property _Color 1 1 1 1
#pragma property _Glossiness 0.25
#pragma property _Specular 0.15
#pragma property _MainTexLevels 1 0 0 0
#include "environment.glsl"
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;

uniform mat4 u_Model;
uniform mat4 u_NormalMatrix;
uniform mat4 u_ViewProj;
uniform vec4 _MainTex_ST;  // uv scale (xy) and offset (zw)
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _Glossiness;  // 0 matt .. 1 mirror-like highlight
uniform float _Specular;    // highlight strength
uniform float _Reflect;     // sky reflection strength (car paint ~0.3, glass ~0.8)
uniform float _WorldUV;     // > 0: texture repeats per metre across the world's x and z
#ifdef SHADOWS_ON
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;  // x strength, y texel size, z normal offset (m), w shadow distance (m)
out vec3 v_Shadow;            // shadow map position
#endif

out vec2 v_UV;
#if defined(SHADOWS_ON) || defined(PIXEL_LIGHTING)
out vec4 v_Diffuse;   // rgb: albedo x ambient, a: alpha
out vec3 v_Sunlit;    // albedo x sunlight (before shadow)
out vec3 v_Spec;      // highlight (before shadow)
out vec4 v_Post;      // rgb: reflection + emission + fog added last; a: what remains of the lit colour
#else
// Without shadows nothing per pixel tells the light apart: the vertex stage hands over its sum, with
// what the fog and reflection leave of it already applied (fewer values to interpolate per pixel).
out vec4 v_Lit;       // rgb: albedo x (ambient + sunlight) x what remains; a: alpha
out vec3 v_Post;      // highlight, reflection, emission and fog, added last
#endif
#ifdef PIXEL_LIGHTING
out vec3 v_Normal;
out vec3 v_WorldPos;
#endif

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    vec3 n = normalize(mat3(u_NormalMatrix) * a_Normal);
    vec3 v = normalize(u_CameraPos.xyz - world.xyz);
    vec3 l = u_SunDir.xyz;
    vec4 albedo = a_Color * _Color;
    float ndl = max(dot(n, l), 0.0);

    vec3 ambient = mix(u_AmbientGround.rgb, u_AmbientSky.rgb, n.y * 0.5 + 0.5);
    vec3 diffuse = albedo.rgb * ambient;
    vec3 sunlit = albedo.rgb * u_SunColor.rgb * ndl;

    vec4 fog = fogAt(world.xyz);
    float keep = 1.0 - fog.a;
#ifdef PIXEL_LIGHTING
    v_Diffuse = vec4(diffuse, albedo.a);
    v_Sunlit = sunlit;
    v_Spec = vec3(0.0);
    v_Post = vec4(_EmissionColor.rgb * keep + fog.rgb * fog.a, keep);
    v_Normal = n;
    v_WorldPos = world.xyz;
#else
    vec3 h = normalize(l + v);
    float specPower = exp2(_Glossiness * 10.0 + 1.0);
    vec3 spec = u_SunColor.rgb * (pow(max(dot(n, h), 0.0), specPower) * _Specular * (specPower + 8.0) / 25.0 * ndl);
    float k = 0.0;
    vec3 reflection = vec3(0.0);
    if (_Reflect > 0.0) {
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
        k = _Reflect * (0.15 + 0.85 * fresnel);
        reflection = skyGradient(reflect(-v, n)) * k;
    }
    vec3 post = (reflection + _EmissionColor.rgb) * keep + fog.rgb * fog.a;
    float remain = (1.0 - k) * keep;
#ifdef SHADOWS_ON
    v_Diffuse = vec4(diffuse, albedo.a);
    v_Sunlit = sunlit;
    v_Spec = spec;
    v_Post = vec4(post, remain);
#else
    v_Lit = vec4((diffuse + sunlit) * remain, albedo.a);
    v_Post = post + spec * remain;
#endif
#endif

    v_UV = _WorldUV > 0.0 ? world.xz * _WorldUV : a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef SHADOWS_ON
    // Looked up a little off the surface, along its normal, so surfaces do not shadow themselves.
    v_Shadow = (u_ShadowMatrix * vec4(world.xyz + n * u_ShadowParams.z, 1.0)).xyz;
#endif
    gl_Position = u_ViewProj * world;
}
