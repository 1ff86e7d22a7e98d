// The textures the renderer paints itself: painted ahead on their own thread, they come out pixel for
// pixel as the checksums below (taken from the textures as they were first drawn).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/ProceduralTextures.h"
#include "platform/render/Texture2D.h"

namespace chicane {
namespace {

// FNV-1a over the pixels' bytes, rows bottom-up.
uint64_t Checksum(const Texture2D& t) {
    uint64_t h = 1469598103934665603ull;
    for (const Color32& c : t.GetPixels32())
        for (uint8_t b : {c.r, c.g, c.b, c.a}) h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST(ProceduralTextures, PaintedAheadTheyKeepTheirSizesSettingsAndPixels) {
    ProceduralTextures::Prepare();
    ProceduralTextures::Prepare();  // a second call starts nothing more
    struct Case {
        std::shared_ptr<Texture2D> (*make)();
        const char* name;
        int width, height;
        WrapMode wrap;
        uint64_t checksum;
    };
    const Case cases[] = {
        {ProceduralTextures::Grain, "grain", 128, 128, WrapMode::Repeat, 0xb579d025154d68d8ull},
        {ProceduralTextures::Asphalt, "asphalt", 256, 256, WrapMode::Repeat, 0x22e9db210111ee7eull},
        {ProceduralTextures::Turf, "turf", 128, 128, WrapMode::Repeat, 0x23e9bac7577a286cull},
        {ProceduralTextures::Gravel, "gravel", 128, 128, WrapMode::Repeat, 0x8dd4d99b8fdcc0d8ull},
        {ProceduralTextures::Crowd, "crowd", 128, 32, WrapMode::Repeat, 0x1264c7aa2993186bull},
        {ProceduralTextures::Puff, "puff", 64, 64, WrapMode::Clamp, 0x3f2184c69b9c6861ull},
        {ProceduralTextures::Clouds, "clouds", 256, 256, WrapMode::Repeat, 0xdffaa019f21eb455ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = c.make();
        ASSERT_TRUE(t);
        EXPECT_EQ(t, c.make());  // made once, then shared
        EXPECT_EQ(t->name, c.name);
        EXPECT_EQ(t->width(), c.width);
        EXPECT_EQ(t->height(), c.height);
        EXPECT_TRUE(t->mipmaps());
        EXPECT_EQ(t->wrapMode, c.wrap);
        EXPECT_EQ(t->filterMode, FilterMode::Bilinear);
        EXPECT_EQ(Checksum(*t), c.checksum);
    }
}

}  // namespace
}  // namespace chicane
