/*
 * Gives shaders a texture's size and turns its filter and wrap settings into GL parameters.
 */
#include "platform/render/GLApi.h"

#include "platform/render/Texture.h"

namespace chicane {

Vector4 Texture::TexelSize() const {
    // A size not yet set counts as 1, which avoids dividing by zero.
    float w = width_ > 0 ? float(width_) : 1.0f, h = height_ > 0 ? float(height_) : 1.0f;
    return {1.0f / w, 1.0f / h, w, h};
}

void Texture::ApplySampler(bool hasMipmaps, bool force) {
    // GL keeps these parameters per texture object, so a new object needs `force` even when the
    // settings are unchanged.
    if (!force && samplerApplied_ && appliedFilter_ == filterMode && appliedWrap_ == wrapMode) return;
    GLint mag = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Without mipmaps this stays a plain filter: a mipmap filter would leave the texture
    // incomplete.
    GLint min = mag;
    if (hasMipmaps && filterMode == FilterMode::Trilinear) min = GL_LINEAR_MIPMAP_LINEAR;
    if (hasMipmaps && filterMode == FilterMode::Bilinear) min = GL_LINEAR_MIPMAP_NEAREST;
    GLint wrap = wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    appliedFilter_ = filterMode;
    appliedWrap_ = wrapMode;
    samplerApplied_ = true;
}

}  // namespace chicane
