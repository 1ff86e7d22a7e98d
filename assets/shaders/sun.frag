#pragma blend add
#pragma zwrite off
#pragma cull off
in vec2 v_Corner;
out vec4 fragColor;

void main() {
    float r = length(v_Corner);
    float disc = 1.0 - smoothstep(0.28, 0.34, r);
    float glow = (1.0 - smoothstep(0.0, 1.0, r)) * 0.35;
    fragColor = vec4(vec3(1.0, 0.97, 0.9), disc + glow * glow);
}
