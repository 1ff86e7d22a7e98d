// Colour correction through a ramp: each channel of "_MainTex" is looked up in "_RampTex" (column x of
// the ramp's bottom row holds the output for input x / (width - 1)), shifted by that channel's offset in
// "_RampOffset". The camera image has 8-bit channels, so the nearest column is exact. COLORRAMP_ROW reads
// the columns from "_RampTex_Row", the ramp's bottom row handed over as uniform values (ramps up to 256
// wide): on software renderers three texel fetches per pixel are a good part of the pass.
//
// The camera draws this effect at the size of its image (a larger destination gets a plain stretch
// afterwards), so each pixel reads its own texel of "_MainTex", unfiltered: a software renderer spends a
// fifth of the pass on filtering otherwise.
#pragma keywords COLORRAMP_ROW
#pragma property _RampOffset 0 0 0 0

uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _RampTex;
uniform vec4 _RampTex_TexelSize;  // (1 / width, 1 / height, width, height)
uniform vec4 _RampOffset;         // (red, green, blue, unused)
#ifdef COLORRAMP_ROW
uniform vec4 _RampTex_Row[256];
#endif
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec4 c = texelFetch(_MainTex, ivec2(v_uv * _MainTex_TexelSize.zw), 0);
    float last = _RampTex_TexelSize.z - 1.0;
    ivec3 column = ivec3(clamp(c.rgb + _RampOffset.rgb, 0.0, 1.0) * last + 0.5);
#ifdef COLORRAMP_ROW
    fragColor = vec4(_RampTex_Row[column.r].r, _RampTex_Row[column.g].g, _RampTex_Row[column.b].b, c.a);
#else
    fragColor = vec4(texelFetch(_RampTex, ivec2(column.r, 0), 0).r, texelFetch(_RampTex, ivec2(column.g, 0), 0).g,
                     texelFetch(_RampTex, ivec2(column.b, 0), 0).b, c.a);
#endif
}
