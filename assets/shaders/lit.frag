// Lit surfaces: vertex colour x "_Color" x "_MainTex", sun light with shadows, sky/ground ambient,
// specular highlights, a sky reflection for paint and glass ("_Reflect"), emission ("_EmissionColor",
// brake lights) and fog. "_Noise" adds world-space grain (asphalt, grass) without a texture.
#pragma keywords SHADOWS_ON
#pragma property _Color 1 1 1 1
#pragma property _Glossiness 0.25
#pragma property _Specular 0.15
#pragma property _NoiseScale 1.5
#include "environment.glsl"

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _Glossiness;  // 0 matt .. 1 mirror-like highlight
uniform float _Specular;    // highlight strength
uniform float _Reflect;     // sky reflection strength (car paint ~0.35, glass ~0.8)
uniform float _Noise;       // grain strength, 0 = none
uniform float _NoiseScale;  // grain cells per metre
#ifdef SHADOWS_ON
uniform highp sampler2DShadow u_ShadowMap;
uniform vec4 u_ShadowParams;
in vec4 v_ShadowPos;
#endif

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;

void main() {
    vec4 albedo = texture(_MainTex, v_UV) * v_Color * _Color;
    if (_Noise > 0.0) {
        vec2 p = v_WorldPos.xz * _NoiseScale;
        float g = valueNoise(p) * 0.6 + valueNoise(p * 4.3) * 0.4;
        albedo.rgb *= 1.0 + _Noise * (g - 0.5);
    }
    vec3 n = normalize(v_Normal);
    vec3 toEye = u_CameraPos.xyz - v_WorldPos;
    float eyeDist = length(toEye);
    vec3 v = toEye / max(eyeDist, 0.0001);
    vec3 l = u_SunDir.xyz;
    float ndl = max(dot(n, l), 0.0);

    float lit = 1.0;
#ifdef SHADOWS_ON
    vec3 sp = v_ShadowPos.xyz / v_ShadowPos.w;
    if (sp.x > 0.0 && sp.x < 1.0 && sp.y > 0.0 && sp.y < 1.0 && sp.z < 1.0) {
        float s = texture(u_ShadowMap, sp);
        float fade = clamp((eyeDist - u_ShadowParams.w * 0.75) / (u_ShadowParams.w * 0.25), 0.0, 1.0);
        lit = mix(1.0, mix(s, 1.0, fade), u_ShadowParams.x);
    }
#endif

    vec3 ambient = mix(u_AmbientGround.rgb, u_AmbientSky.rgb, n.y * 0.5 + 0.5);
    vec3 sun = u_SunColor.rgb * ndl * lit;
    vec3 color = albedo.rgb * (ambient + sun);

    vec3 h = normalize(l + v);
    float specPower = exp2(_Glossiness * 10.0 + 1.0);
    float spec = pow(max(dot(n, h), 0.0), specPower) * _Specular * (specPower + 8.0) / 25.0;
    color += u_SunColor.rgb * spec * ndl * lit;

    if (_Reflect > 0.0) {
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
        vec3 r = reflect(-v, n);
        color = mix(color, skyGradient(r) * (0.55 + 0.45 * lit), _Reflect * (0.15 + 0.85 * fresnel));
    }
    color += _EmissionColor.rgb;
    fragColor = vec4(applyFog(color, v_WorldPos), albedo.a);
}
