// Lit surfaces: the vertex stage of every shaded mesh (track, cars, scenery).
#pragma keywords SHADOWS_ON
#pragma property _MainTex_ST 1 1 0 0
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;

uniform mat4 u_Model;
uniform mat4 u_NormalMatrix;
uniform mat4 u_ViewProj;
uniform vec4 _MainTex_ST;  // uv scale (xy) and offset (zw)
#ifdef SHADOWS_ON
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;  // x strength, y texel size, z normal offset (m), w shadow distance (m)
out vec4 v_ShadowPos;
#endif

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    vec3 n = normalize(mat3(u_NormalMatrix) * a_Normal);
    v_WorldPos = world.xyz;
    v_Normal = n;
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
#ifdef SHADOWS_ON
    // Looked up a little off the surface, along its normal, so surfaces do not shadow themselves.
    v_ShadowPos = u_ShadowMatrix * vec4(world.xyz + n * u_ShadowParams.z, 1.0);
#endif
    gl_Position = u_ViewProj * world;
}
