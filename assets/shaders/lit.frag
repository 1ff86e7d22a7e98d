// See lit.vert. Per pixel: texture, shadow, and with PIXEL_LIGHTING the highlight and reflection.
#pragma keywords SHADOWS_ON PIXEL_LIGHTING
#include "environment.glsl"

uniform sampler2D _MainTex;
uniform vec4 _MainTexLevels;    // colour factor = texture x gain (x) + bias (y)
#ifdef PIXEL_LIGHTING
uniform float _Glossiness;
uniform float _Specular;
uniform float _Reflect;
in vec3 v_Normal;
in vec3 v_WorldPos;
#endif
#ifdef SHADOWS_ON
uniform highp sampler2DShadow u_ShadowMap;
uniform vec4 u_ShadowParams;  // x: strength
in vec3 v_Shadow;
#endif

in vec2 v_UV;
#if defined(SHADOWS_ON) || defined(PIXEL_LIGHTING)
in vec4 v_Diffuse;
in vec3 v_Sunlit;
in vec3 v_Spec;
in vec4 v_Post;
#else
in vec4 v_Lit;
in vec3 v_Post;
#endif
out vec4 fragColor;

void main() {
    vec4 tex = texture(_MainTex, v_UV);
    vec3 albedo = tex.rgb * _MainTexLevels.x + _MainTexLevels.y;
#if !defined(SHADOWS_ON) && !defined(PIXEL_LIGHTING)
    fragColor = vec4(albedo * v_Lit.rgb + v_Post, tex.a * v_Lit.a);
#else
    float shadow = 1.0;
#ifdef SHADOWS_ON
    // Faded out toward the edge of the shadow map (linear in the map, so exact per pixel).
    vec2 edge = abs(v_Shadow.xy - 0.5);
    float fade = 1.0 - smoothstep(0.4, 0.5, max(edge.x, edge.y));
    shadow = 1.0 - u_ShadowParams.x * fade * (1.0 - texture(u_ShadowMap, v_Shadow));
#endif
    vec3 lit = albedo * (v_Diffuse.rgb + v_Sunlit * shadow);
#ifdef PIXEL_LIGHTING
    vec3 n = normalize(v_Normal);
    vec3 v = normalize(u_CameraPos.xyz - v_WorldPos);
    vec3 h = normalize(u_SunDir.xyz + v);
    float specPower = exp2(_Glossiness * 10.0 + 1.0);
    float ndl = max(dot(n, u_SunDir.xyz), 0.0);
    lit += u_SunColor.rgb * (pow(max(dot(n, h), 0.0), specPower) * _Specular * (specPower + 8.0) / 25.0 * ndl * shadow);
    if (_Reflect > 0.0) {
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
        float k = _Reflect * (0.15 + 0.85 * fresnel);
        lit = mix(lit, skyGradient(reflect(-v, n)) * (0.6 + 0.4 * shadow), k);
    }
#else
    lit += v_Spec * shadow;
#endif
    fragColor = vec4(lit * v_Post.a + v_Post.rgb, tex.a * v_Diffuse.a);
#endif
}
