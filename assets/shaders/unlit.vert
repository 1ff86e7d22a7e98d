// Unlit surfaces (lamps, markers, shadow blobs): vertex colour x "_Color" x "_MainTex", with fog.
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
out vec3 v_WorldPos;
out vec2 v_UV;
out vec4 v_Color;

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = u_ViewProj * world;
}
