#pragma property _Color 1 1 1 1
#include "environment.glsl"
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec3 v_WorldPos;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;

void main() {
    vec4 c = texture(_MainTex, v_UV) * v_Color * _Color;
    fragColor = vec4(applyFog(c.rgb, v_WorldPos), c.a);
}
