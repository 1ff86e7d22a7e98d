/*
 * Keeps an image's pixels on the CPU and a GL texture that follows them on demand. Files pass
 * through `Load` and `Decode`, which check them, flip the rows and call `Apply`; pixels set by
 * code wait for the caller's own `Apply`. `Apply` gives the pixels a new version number, and
 * `Upload` notes which version the GL texture holds. `BindForSampling` compares the two, along
 * with the device generation, so an image made without a device, or before the device was
 * replaced, is uploaded when first drawn.
 */
#include "platform/render/GLApi.h"

#include "platform/render/Texture2D.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine/Log.h"
#include "platform/render/RenderDevice.h"

namespace chicane {

Texture2D::Texture2D(int width, int height, bool mipmaps) : mipmaps_(mipmaps) { Resize(width, height); }

Texture2D::~Texture2D() { DeleteGL(); }

void Texture2D::DeleteGL() {
    // A texture name means something only to the device generation that made it; in a later one
    // the same number could belong to another texture, so it is just forgotten.
    if (tex_ && generation_ == RenderDevice::Generation() && RenderDevice::IsAvailable()) glDeleteTextures(1, &tex_);
    tex_ = 0;
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::string msg = "cannot open the file";
        Log::Error("Image " + path + ": " + msg);
        if (error) *error = msg;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes.data(), bytes.size(), path, error);
}

namespace {
// A PNG is a signature and chunks, each "length, type, data, check". The decoder reserves memory for a
// chunk's data as its length declares before it reads it, so a damaged length can ask for gigabytes. A
// chunk that runs past the end of the file is refused here, before the decoder sees it.
bool PngChunksFit(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Anything that is not a PNG passes, since the decoder handles other formats too.
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) return true;
    size_t at = sizeof kSignature;
    while (at + 8 <= size) {
        // Big-endian, as PNG stores it: bytes 0, 0, 0, 13 give 13.
        const size_t length =
            size_t(data[at]) << 24 | size_t(data[at + 1]) << 16 | size_t(data[at + 2]) << 8 | data[at + 3];
        // Compared by subtraction, so that a huge length cannot overflow a sum; the loop condition
        // keeps size - at - 8 from going below zero. The 4 is the check after the data. A first
        // chunk of 13 bytes at 8 needs a file of at least 33 bytes, and the next chunk then starts
        // at 8 + 12 + 13 = 33.
        if (length > size - at - 8 || size - at - 8 - length < 4) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return true;  // cut short between chunks: the decoder says so itself
}
}  // namespace

std::shared_ptr<Texture2D> Texture2D::Decode(const uint8_t* data, size_t size, const std::string& source,
                                             std::string* error) {
    auto fail = [&](const std::string& msg) -> std::shared_ptr<Texture2D> {
        Log::Error("Image " + source + ": " + msg);
        if (error) *error = msg;
        return nullptr;
    };
    if (!data || size == 0) return fail("the file is empty");
    // stb_image takes the size as an int, so the casts below rely on this limit.
    if (size > size_t(INT32_MAX)) return fail("the file is too large");
    if (!PngChunksFit(data, size)) return fail("the file is damaged (a part of it runs past its end)");
    int w = 0, h = 0, comp = 0;
    // Reads only the header, so that an oversized image is refused before memory is taken for its
    // pixels.
    if (!stbi_info_from_memory(data, int(size), &w, &h, &comp)) {
        const char* why = stbi_failure_reason();
        return fail(std::string("not a readable image (") + (why ? why : "unknown format") + ")");
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return fail("image size " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1.." +
                    std::to_string(kMaxSide));
    // The final 4 asks for RGBA whatever the file holds, which the row copy below counts on with
    // its four bytes per pixel.
    stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &comp, 4);
    if (!px) {
        const char* why = stbi_failure_reason();
        return fail(std::string("cannot decode the image (") + (why ? why : "unknown reason") + ")");
    }
    auto tex = std::make_shared<Texture2D>(w, h, false);
    // Files store the top row first; our pixel rows count from the bottom.
    for (int y = 0; y < h; ++y)
        std::memcpy(&tex->pixels_[size_t(h - 1 - y) * w], px + size_t(y) * w * 4, size_t(w) * 4);
    stbi_image_free(px);
    auto slash = source.find_last_of("/\\");
    tex->name = source.substr(slash == std::string::npos ? 0 : slash + 1);
    // Must follow the row copy: with a device present this uploads at once.
    tex->Apply();
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::LoadResource(const std::filesystem::path& file, const std::string& path,
                                                   std::string& error) {
    std::string why;
    auto tex = Load(file.string(), &why);
    if (!tex) {
        error = file.string() + ": " + why;
        return nullptr;
    }
    tex->path_ = path;
    auto slash = path.find_last_of('/');
    // Replaces the name taken from the file, so the extension goes: "Textures/AccelPedal" is named
    // "AccelPedal", not "AccelPedal.png".
    tex->name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    return tex;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[size_t(y) * width_ + x];
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * width_ + x] = c;
}

void Texture2D::SetPixel(int x, int y, Color c) { SetPixel32(x, y, Color32::FromColor(c)); }

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at half coordinates, hence the -0.5. In an image 4 wide, u = 0.5 gives fx
    // = 1.5: halfway between pixels 1 and 2.
    float fx = std::clamp(u, 0.0f, 1.0f) * width_ - 0.5f, fy = std::clamp(v, 0.0f, 1.0f) * height_ - 0.5f;
    // Rounds down rather than towards zero: u = 0 gives fx = -0.5, so x0 = -1 and tx = 0.5.
    // `GetPixel` clamps -1 to the edge, and both samples are pixel 0.
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    auto mix = [](Color a, Color b, float t) {
        return Color{LerpF(a.r, b.r, t), LerpF(a.g, b.g, t), LerpF(a.b, b.b, t), LerpF(a.a, b.a, t)};
    };
    Color bottom = mix(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color top = mix(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return mix(bottom, top, ty);
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    if (pixels.size() != pixels_.size()) {
        Log::Error("Texture2D::SetPixels32: " + std::to_string(pixels.size()) + " pixels given for a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " image; nothing changed");
        return;
    }
    pixels_ = pixels;
}

// Touches the CPU pixels only; `Upload` later notices the new size by comparing it with glWidth_
// and glHeight_.
void Texture2D::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(size_t(width_) * height_, Color32{0, 0, 0, 0});
}

void Texture2D::HalveLevel(const std::vector<Color32>& src, int w, int h, std::vector<Color32>& out) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    out.resize(size_t(nw) * nh);
    for (int y = 0; y < nh; ++y) {
        // The clamps matter when a side is 1: both samples then read index 0. A row of 5 gives 2
        // pixels, from columns 0 to 3.
        const Color32* r0 = &src[size_t(std::min(2 * y, h - 1)) * w];
        const Color32* r1 = &src[size_t(std::min(2 * y + 1, h - 1)) * w];
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            // Each row's pair first, then the two rows, rounding each half: the rounding of a bilinear
            // sample between the four, which is how the device's own mipmaps are made.
            auto avg = [&](uint8_t Color32::*c) {
                // Rounding at each step can differ from rounding the plain mean: a bottom pair 0,
                // 1 over a top pair 0, 0 gives 1 and 0, then 1, though the mean is 0.25.
                int bottom = (r0[x0].*c + r0[x1].*c + 1) / 2, top = (r1[x0].*c + r1[x1].*c + 1) / 2;
                return uint8_t((bottom + top + 1) / 2);
            };
            out[size_t(y) * nw + x] = Color32{avg(&Color32::r), avg(&Color32::g), avg(&Color32::b), avg(&Color32::a)};
        }
    }
}

void Texture2D::Apply() {
    // Unique across textures, so a copy keyed by it cannot mistake a new texture at an old address.
    static uint64_t applies = 0;
    // Counting starts at 1, which leaves 0 to mean never applied.
    appliedVersion_ = ++applies;
    if (RenderDevice::IsAvailable()) Upload();
}

// Brings the GL texture up to date with pixels_ and leaves it bound, which `BindForSampling`
// relies on. Callers check first that a device is available.
void Texture2D::Upload() {
    bool fresh = !tex_ || generation_ != RenderDevice::Generation();
    if (fresh) {
        // A name from an earlier generation is dropped without deleting it, as in `DeleteGL`.
        tex_ = 0;
        glGenTextures(1, &tex_);
        generation_ = RenderDevice::Generation();
    }
    glBindTexture(GL_TEXTURE_2D, tex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // glTexSubImage2D can only overwrite storage that exists at this size; a new texture or a
    // changed size needs glTexImage2D to allocate it.
    const bool resized = fresh || glWidth_ != width_ || glHeight_ != height_;
    auto send = [resized](int level, int w, int h, const Color32* px) {
        if (resized)
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        else
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px);
    };
    send(0, width_, height_, pixels_.data());
    glWidth_ = width_;
    glHeight_ = height_;
    if (mipmaps_ && RenderDevice::IsSoftware()) {
        // A software renderer builds mipmaps by drawing, and its first such draw in a context costs about
        // 90 ms of shader compiling, at every start; halving on the CPU costs a few milliseconds.
        std::vector<Color32> level = pixels_, next;
        int w = width_, h = height_;
        // Runs down to 1x1, because GL samples mipmaps only from a complete chain. An 8x2 image
        // sends 4x1, 2x1 and 1x1 as levels 1 to 3.
        for (int i = 1; w > 1 || h > 1; ++i) {
            HalveLevel(level, w, h, next);
            // Follows `HalveLevel`, which needs the source's size, and precedes `send`, which
            // needs the result's.
            w = std::max(1, w / 2), h = std::max(1, h / 2);
            level.swap(next);
            send(i, w, h, level.data());
        }
    } else if (mipmaps_) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    // A fresh texture has GL's default parameters, so they are set even if the remembered ones
    // match.
    ApplySampler(mipmaps_, fresh);
    uploadedVersion_ = appliedVersion_;
}

bool Texture2D::BindForSampling() {
    if (!RenderDevice::IsAvailable()) return false;
    // The test of tex_ also catches an image never applied, whose two versions are both 0.
    if (!tex_ || generation_ != RenderDevice::Generation() || uploadedVersion_ != appliedVersion_) {
        Upload();  // binds
    } else {
        glBindTexture(GL_TEXTURE_2D, tex_);
        // The filter and wrap fields are public and may have changed without an `Apply`.
        ApplySampler(mipmaps_, false);
    }
    return true;
}

}  // namespace chicane
