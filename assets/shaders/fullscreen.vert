// The full-screen triangle: three vertices made from gl_VertexID, no vertex buffer. Screen-effect
// shaders that ship only a .frag get this vertex stage; `v_uv` runs 0..1 across the image.
out vec2 v_uv;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
