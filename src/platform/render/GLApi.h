#pragma once
// The GL entry points of the renderer's GL backend: libepoxy's loader on desktops; in the web build,
// WebGL 2 as OpenGL ES 3.0 from emscripten's headers, with the two questions the renderer asks libepoxy
// answered for that context.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
// The window-order pixel transfers serve the CPU pixel kernels of software renderers, which a browser's
// WebGL never is; WebGL reads and writes plain RGBA bytes.
#define GL_BGRA GL_RGBA
#define GL_UNSIGNED_INT_8_8_8_8_REV GL_UNSIGNED_BYTE
inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
#else
#include <epoxy/gl.h>
#endif
