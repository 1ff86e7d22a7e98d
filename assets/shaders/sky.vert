// The sky: a dome around the camera, drawn behind everything else. Its colour (gradient from the horizon
// to the zenith, haze below the horizon, the sun's glow, and clouds from a tiling texture drifting across
// it) is worked out per vertex, so each sky pixel costs almost nothing. Directions longer than one unit
// are the distant hills' (see SkyLine): hazy land in the scene's ground colour, the far ridge paler.
#include "environment.glsl"
layout(location = 0) in vec3 a_Position;  // unit directions
uniform mat4 u_ViewProj;
uniform vec4 u_SkyParams;  // x: dome radius (m)
uniform sampler2D u_CloudTex;
out vec3 v_Color;

void main() {
    vec3 d = normalize(a_Position);
    vec3 c = skyGradient(d);
    vec2 uv = d.xz / (max(d.y, 0.0) + 0.15) * 0.35 + vec2(u_Time.y, u_Time.y * 0.3);
    float cloud = textureLod(u_CloudTex, uv, 1.0).r * smoothstep(0.0, 0.25, d.y) * 0.85;
    vec3 cloudColor = mix(u_SkyHorizon.rgb, vec3(1.0), 0.75) + u_SunColor.rgb * 0.08;
    v_Color = mix(c, cloudColor, cloud);
    float ridge = length(a_Position);
    if (ridge > 1.5) {
        vec3 land = u_AmbientGround.rgb * 0.7 + u_AmbientSky.rgb * 0.12;
        vec3 hill = mix(land, u_SkyHorizon.rgb, ridge < 2.5 ? 0.6 : 0.38);
        // Haze thickens toward the hills' feet.
        v_Color = mix(hill, u_SkyHorizon.rgb, clamp(-d.y * 8.0, 0.0, 0.3));
    }
    gl_Position = u_ViewProj * vec4(u_CameraPos.xyz + d * u_SkyParams.x, 1.0);
}
