// Plain copy of "_MainTex".
//
// Kept to one plain texture() lookup of the interpolated coordinate and no other uniform: software
// renderers recognise that form (with images in the window's byte order) and run it on a path several
// times faster than their general one, which is most of a stretch's cost.
uniform sampler2D _MainTex;
in vec2 v_uv;
out vec4 fragColor;

void main() { fragColor = texture(_MainTex, v_uv); }
