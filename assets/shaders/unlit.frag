uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
in vec4 v_Fog;
out vec4 fragColor;

void main() {
    vec4 c = texture(_MainTex, v_UV) * v_Color;
    fragColor = vec4(mix(c.rgb, v_Fog.rgb, v_Fog.a), c.a);
}
