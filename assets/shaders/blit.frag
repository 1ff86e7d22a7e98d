// Plain copy of "_MainTex".
uniform sampler2D _MainTex;
in vec2 v_uv;
out vec4 fragColor;

// An explicit level: camera images have no smaller levels; it spares the renderer choosing one per pixel.
void main() { fragColor = textureLod(_MainTex, v_uv, 0.0); }
