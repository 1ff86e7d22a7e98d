// Gradient from the horizon up to the zenith, haze below the horizon, the sun's disc and glow, and a few
// slow clouds.
#include "environment.glsl"
uniform mat4 u_InvViewProj;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec4 p = u_InvViewProj * vec4(v_uv * 2.0 - 1.0, 1.0, 1.0);
    vec3 d = normalize(p.xyz / p.w - u_CameraPos.xyz);
    vec3 c = skyGradient(d);
    if (d.y > 0.0) {
        vec2 uv = d.xz / (d.y + 0.12) * 1.6 + vec2(u_Time.y, u_Time.y * 0.3);
        float n = valueNoise(uv) * 0.65 + valueNoise(uv * 2.7 + 3.1) * 0.35;
        float cloud = smoothstep(0.52, 0.85, n) * smoothstep(0.0, 0.25, d.y);
        vec3 cloudColor = mix(u_SkyHorizon.rgb, vec3(1.0), 0.75) + u_SunColor.rgb * 0.08;
        c = mix(c, cloudColor, cloud * 0.8);
    }
    float s = dot(d, u_SunDir.xyz);
    float disc = smoothstep(0.99965 - 0.0002 * u_SunDir.w, 0.99985, s);
    c = mix(c, vec3(1.0, 0.98, 0.92) * 1.3, disc);
    fragColor = vec4(c, 1.0);
}
