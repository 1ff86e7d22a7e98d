// Lit surfaces (track, cars, scenery): vertex colour x "_Color" x "_MainTex", sun light with shadows,
// sky/ground ambient, highlights, a sky reflection for paint and glass ("_Reflect"), emission
// ("_EmissionColor", brake lights) and fog. Lighting is worked out per vertex and only combined per pixel
// (with the shadow); PIXEL_LIGHTING (the top quality levels) does highlights and reflections per pixel.
// "_Noise" adds world-space grain (asphalt, grass) from the shared detail texture. "_WorldUV" > 0 maps
// "_MainTex" over the ground from above instead (that many repeats per metre): fields, sand and gravel.
#pragma keywords SHADOWS_ON PIXEL_LIGHTING
#pragma property _MainTex_ST 1 1 0 0
#pragma property _Color 1 1 1 1
#pragma property _Glossiness 0.25
#pragma property _Specular 0.15
#pragma property _NoiseScale 4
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
uniform float _NoiseScale;  // grain cells per metre
uniform float _WorldUV;     // > 0: texture repeats per metre across the world's x and z
#ifdef SHADOWS_ON
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;  // x strength, y texel size, z normal offset (m), w shadow distance (m)
out vec3 v_Shadow;            // shadow map position
#endif

out vec2 v_UV;
out vec2 v_DetailUV;
out vec4 v_Diffuse;   // rgb: albedo x ambient, a: alpha
out vec3 v_Sunlit;    // albedo x sunlight (before shadow)
out vec3 v_Spec;      // highlight (before shadow)
out vec4 v_Post;      // rgb: reflection + emission + fog added last; a: what remains of the lit colour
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
    v_Diffuse = vec4(albedo.rgb * ambient, albedo.a);
    v_Sunlit = albedo.rgb * u_SunColor.rgb * ndl;

    vec4 fog = fogAt(world.xyz);
    float keep = 1.0 - fog.a;
#ifdef PIXEL_LIGHTING
    v_Spec = vec3(0.0);
    v_Post = vec4(_EmissionColor.rgb * keep + fog.rgb * fog.a, keep);
    v_Normal = n;
    v_WorldPos = world.xyz;
#else
    vec3 h = normalize(l + v);
    float specPower = exp2(_Glossiness * 10.0 + 1.0);
    v_Spec = u_SunColor.rgb * (pow(max(dot(n, h), 0.0), specPower) * _Specular * (specPower + 8.0) / 25.0 * ndl);
    float k = 0.0;
    vec3 reflection = vec3(0.0);
    if (_Reflect > 0.0) {
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
        k = _Reflect * (0.15 + 0.85 * fresnel);
        reflection = skyGradient(reflect(-v, n)) * k;
    }
    v_Post = vec4((reflection + _EmissionColor.rgb) * keep + fog.rgb * fog.a, (1.0 - k) * keep);
#endif

    v_UV = _WorldUV > 0.0 ? world.xz * _WorldUV : a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_DetailUV = world.xz * (_NoiseScale / 16.0);
#ifdef SHADOWS_ON
    // Looked up a little off the surface, along its normal, so surfaces do not shadow themselves.
    v_Shadow = (u_ShadowMatrix * vec4(world.xyz + n * u_ShadowParams.z, 1.0)).xyz;
#endif
    gl_Position = u_ViewProj * world;
}
