// Per-camera values the renderer sets, and the sky and fog every lit surface shares, so distant geometry
// melts into the same horizon the sky shows. Software renderers and phones pay for every instruction per
// pixel, so these run in vertex stages wherever the result allows.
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
uniform vec4 u_Time;         // x: seconds, y: slow drift

vec3 skyGradient(vec3 d) {
    float y = d.y;
    vec3 above = mix(u_SkyHorizon.rgb, u_SkyZenith.rgb, pow(clamp(y, 0.0, 1.0), 0.55));
    vec3 below = mix(u_SkyHorizon.rgb, u_SkyGround.rgb, clamp(-y * 5.0, 0.0, 1.0));
    vec3 c = y >= 0.0 ? above : below;
    float s = max(dot(d, u_SunDir.xyz), 0.0);
    c += u_SunColor.rgb * (pow(s, 6.0) * 0.18 + pow(s, 48.0) * 0.35);
    return c;
}

// Fog toward a point: rgb = fog colour (horizon, warmed toward the sun), a = amount 0..1.
vec4 fogAt(vec3 worldPos) {
    vec3 toPoint = worldPos - u_CameraPos.xyz;
    float dist = length(toPoint);
    float fd = dist * u_FogParams.x;
    float fog = 1.0 - exp(-fd * fd);
    float sun = pow(max(dot(toPoint / max(dist, 0.001), u_SunDir.xyz), 0.0), 8.0);
    return vec4(mix(u_FogColor.rgb, u_SunColor.rgb, sun * u_FogParams.y), fog);
}
