// Per-camera values the renderer sets, and the sky and fog every lit surface shares, so distant geometry
// melts into the same horizon the sky shows.
uniform vec4 u_CameraPos;
uniform vec4 u_SunDir;       // xyz: toward the sun; w: sun size
uniform vec4 u_SunColor;     // rgb: colour times intensity
uniform vec4 u_AmbientSky;
uniform vec4 u_AmbientGround;
uniform vec4 u_FogColor;
uniform vec4 u_FogParams;    // x: exp2 density per metre, y: sun tint of the fog
uniform vec4 u_SkyZenith;
uniform vec4 u_SkyHorizon;
uniform vec4 u_SkyGround;
uniform vec4 u_Time;

vec3 skyGradient(vec3 d) {
    float y = d.y;
    vec3 above = mix(u_SkyHorizon.rgb, u_SkyZenith.rgb, pow(clamp(y, 0.0, 1.0), 0.55));
    vec3 below = mix(u_SkyHorizon.rgb, u_SkyGround.rgb, clamp(-y * 5.0, 0.0, 1.0));
    vec3 c = y >= 0.0 ? above : below;
    float s = max(dot(d, u_SunDir.xyz), 0.0);
    c += u_SunColor.rgb * (pow(s, 6.0) * 0.18 + pow(s, 48.0) * 0.35);
    return c;
}

vec3 applyFog(vec3 color, vec3 worldPos) {
    vec3 toPoint = worldPos - u_CameraPos.xyz;
    float dist = length(toPoint);
    float fd = dist * u_FogParams.x;
    float fog = 1.0 - exp(-fd * fd);
    float sun = pow(max(dot(toPoint / max(dist, 0.001), u_SunDir.xyz), 0.0), 8.0);
    vec3 fogColor = mix(u_FogColor.rgb, u_SunColor.rgb, sun * u_FogParams.y);
    return mix(color, fogColor, fog);
}

float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

float valueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash12(i), b = hash12(i + vec2(1.0, 0.0));
    float c = hash12(i + vec2(0.0, 1.0)), d = hash12(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}
