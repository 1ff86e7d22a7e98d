// Unlit surfaces (lamps, markers, signs): vertex colour x "_Color" x "_MainTex", with fog.
#pragma property _Color 1 1 1 1
#include "environment.glsl"
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform vec4 _Color;
out vec2 v_UV;
out vec4 v_Color;
out vec4 v_Fog;

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_UV = a_UV;
    v_Color = a_Color * _Color;
    v_Fog = fogAt(world.xyz);
    gl_Position = u_ViewProj * world;
}
