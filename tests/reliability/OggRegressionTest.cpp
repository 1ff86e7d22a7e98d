// Sound files the fuzzer found to break the decoder: each is refused with the file and the reason.
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"

namespace chicane {
namespace {

const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path() / "data";

// A comment header whose comment length wraps the decoder's size arithmetic: the decoder wrote past
// its memory before the loader checked the header's lengths itself.
TEST(OggRegression, ACommentLengthPastThePacketIsRefused) {
    std::string error;
    EXPECT_EQ(AudioClip::LoadFile(kData / "CommentLengthOverrun.ogg", &error), nullptr);
    EXPECT_NE(error.find("CommentLengthOverrun.ogg: invalid Vorbis comment header"), std::string::npos) << error;
}

}  // namespace
}  // namespace chicane
