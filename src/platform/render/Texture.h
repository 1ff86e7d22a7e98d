#pragma once
// Base of everything a material can sample: CPU textures (Texture2D) and off-screen images (RenderImage).
#include <string>

#include "platform/engine/Math.h"

namespace chicane {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    // (1/width, 1/height, width, height): what a shader's "<name>_TexelSize" uniform receives.
    Vector4 TexelSize() const;

    std::string name;
    // Sampling settings; a change takes effect at the next draw that samples the texture.
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    // For the draw path: binds the texture to the active texture unit, doing pending uploads or
    // resolves first. False (nothing bound) when there is no device or nothing can be sampled.
    virtual bool BindForSampling() = 0;

protected:
    // Sets the bound texture's sampling parameters when they changed since the last call.
    void ApplySampler(bool hasMipmaps, bool force);

    int width_ = 0;
    int height_ = 0;

private:
    FilterMode appliedFilter_ = FilterMode::Bilinear;
    WrapMode appliedWrap_ = WrapMode::Repeat;
    bool samplerApplied_ = false;
};

}  // namespace chicane
