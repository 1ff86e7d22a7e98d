#pragma once
// A 2D image held as CPU pixels (RGBA bytes) and uploaded to the GPU by Apply(). Pixel (0, 0) is the
// bottom-left corner, as texture coordinates count; image files are flipped on load to match, so GUI
// code drawing a texture upright uses v = 1 at the top.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace chicane {

class Texture2D : public Texture {
public:
    // A width x height image (each at least 1), every pixel transparent black.
    Texture2D(int width, int height, bool mipmaps = false);
    ~Texture2D() override;

    // Reads a PNG (or any format stb_image knows) from a file. On failure returns nullptr, logs the
    // file and reason, and puts the reason in `error` when given.
    static std::shared_ptr<Texture2D> Load(const std::string& path, std::string* error = nullptr);
    // Decodes image file bytes; `source` names them in messages.
    static std::shared_ptr<Texture2D> Decode(const uint8_t* data, size_t size, const std::string& source,
                                             std::string* error = nullptr);
    // As a resource of the store ("Textures/AccelPedal" finds Textures/AccelPedal.png).
    static constexpr bool kIsResource = true;
    static std::vector<std::string> Extensions() { return {".png", ".jpg", ".jpeg", ".tga", ".bmp"}; }
    static std::shared_ptr<Texture2D> LoadResource(const std::filesystem::path& file, const std::string& path,
                                                   std::string& error);
    // The store path it was loaded from ("" for images made at run time).
    const std::string& path() const { return path_; }

    // Largest side accepted from an image file; bigger files are refused rather than filling memory.
    static constexpr int kMaxSide = 8192;

    // Pixel access. Get outside the image reads the nearest edge pixel; Set outside it is ignored.
    // Changes reach the GPU at the next Apply().
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, Color32 c);
    // Colour at texture coordinates (u, v) in [0, 1], bilinear between pixel centres, clamped.
    Color GetPixelBilinear(float u, float v) const;
    // All pixels, rows bottom-up. SetPixels32 expects exactly width * height entries (else ignored).
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    void SetPixels32(const std::vector<Color32>& pixels);
    // New size; all pixels become transparent black.
    void Resize(int width, int height);

    // Uploads the pixels (and rebuilds mipmaps when the texture has them). Headless it only records
    // that the pixels are final; they are uploaded if a device appears later.
    void Apply();
    bool mipmaps() const { return mipmaps_; }
    // A new number at every Apply(), never given to another texture (0 before the first): tells users of
    // a copy of the pixels when to take a new one.
    uint64_t appliedVersion() const { return appliedVersion_; }

    bool BindForSampling() override;

    // One mipmap step of a w x h image (rows bottom-up) into max(1, w/2) x max(1, h/2): each pixel the
    // mean of a 2x2 block, rounded as a bilinear sample between them is (each row's pair, then the two
    // rows); an odd last column or row is averaged with itself.
    static void HalveLevel(const std::vector<Color32>& src, int w, int h, std::vector<Color32>& out);

private:
    void Upload();
    void DeleteGL();

    std::string path_;
    std::vector<Color32> pixels_;
    bool mipmaps_ = false;
    uint64_t appliedVersion_ = 0, uploadedVersion_ = 0;
    unsigned tex_ = 0;
    uint64_t generation_ = 0;
    int glWidth_ = 0, glHeight_ = 0;
};

}  // namespace chicane
