// The sun's disc: a small quad far away in the sun's direction, facing the camera.
#include "environment.glsl"
layout(location = 0) in vec3 a_Position;  // quad corners, x and y in -1..1
uniform mat4 u_ViewProj;
uniform vec4 u_SkyParams;  // x: dome radius (m)
out vec2 v_Corner;

void main() {
    vec3 d = u_SunDir.xyz;
    vec3 right = normalize(cross(abs(d.y) > 0.99 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0), d));
    vec3 up = cross(d, right);
    float size = 0.03 * u_SunDir.w * u_SkyParams.x;
    v_Corner = a_Position.xy;
    vec3 p = u_CameraPos.xyz + d * (u_SkyParams.x * 0.98) + (right * a_Position.x + up * a_Position.y) * size;
    gl_Position = u_ViewProj * vec4(p, 1.0);
}
