// The dark patch under a car at the quality levels without sun shadows: a quad on the ground whose
// darkness falls off toward its rounded edges, faded with the fog like everything else. The cars' patches
// are drawn as one mesh: each patch's own darkness is its corners' alpha.
#pragma property _Color 0 0 0 0.6
#include "environment.glsl"
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
out vec2 v_Corner;  // -1 .. 1 across and along the patch
out float v_Keep;   // what the fog leaves of the patch

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_Corner = a_UV * 2.0 - 1.0;
    v_Keep = (1.0 - fogAt(world.xyz).a) * a_Color.a;
    gl_Position = u_ViewProj * world;
}
