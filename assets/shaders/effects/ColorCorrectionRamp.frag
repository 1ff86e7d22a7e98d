// Colour correction through a ramp: each channel of "_MainTex" is looked up in "_RampTex" (column x of
// the ramp holds the output for input x / 255), shifted by that channel's offset in "_RampOffset".
#pragma property _RampOffset 0 0 0 0

uniform sampler2D _MainTex;
uniform sampler2D _RampTex;
uniform vec4 _RampOffset;  // (red, green, blue, unused)
in vec2 v_uv;
out vec4 fragColor;

// Texel centres of the ramp's first and last columns, so that 0 and 1 land on them exactly.
vec4 rampAt(float value, float offset) {
    float width = float(textureSize(_RampTex, 0).x);
    float u = (clamp(value + offset, 0.0, 1.0) * (width - 1.0) + 0.5) / width;
    // Level 0 always: the lookup coordinate jumps between neighbouring pixels, which would pick a blurry
    // mipmap level on a ramp that has them.
    return textureLod(_RampTex, vec2(u, 0.5), 0.0);
}

void main() {
    vec4 c = texture(_MainTex, v_uv);
    fragColor = vec4(rampAt(c.r, _RampOffset.r).r, rampAt(c.g, _RampOffset.g).g, rampAt(c.b, _RampOffset.b).b, c.a);
}
