// The full-screen rectangle: two triangles (six vertices) made from gl_VertexID, no vertex buffer. A
// software renderer recognises the pair as a rectangle and fills it on a faster path than a large
// triangle. Screen-effect shaders that ship only a .frag get this vertex stage; `v_uv` runs 0..1 across
// the image.
out vec2 v_uv;

void main() {
    // Corners 0 1 2, then 3 2 1: both triangles turn the same way and share the diagonal.
    int i = gl_VertexID < 3 ? gl_VertexID : (gl_VertexID == 3 ? 3 : 6 - gl_VertexID);
    vec2 p = vec2(float(i & 1), float((i >> 1) & 1));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
