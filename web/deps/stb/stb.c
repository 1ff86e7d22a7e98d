// The stb implementations for the web build. On desktops Debian's libstb carries them; the web build
// compiles them once here from the same headers.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_PERLIN_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_perlin.h>
#include <stb_truetype.h>
#include <stb_vorbis.h>
