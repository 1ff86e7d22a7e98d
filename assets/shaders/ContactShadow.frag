// See ContactShadow.vert. Darkest over the car's footprint, gone at the patch's edge.
#pragma blend alpha
#pragma zwrite off
#pragma queue transparent
uniform vec4 _Color;
in vec2 v_Corner;
in float v_Keep;
out vec4 fragColor;

void main() {
    vec2 q = max(abs(v_Corner) - vec2(0.45, 0.6), 0.0) / vec2(0.55, 0.4);
    float a = 1.0 - smoothstep(0.0, 1.0, dot(q, q));
    fragColor = vec4(_Color.rgb, _Color.a * a * v_Keep);
}
