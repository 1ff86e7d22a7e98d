// Clips: WAV files are parsed by our own reader, which must refuse every malformed header with the
// file's name and the reason, and never read outside the bytes it was given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "AudioTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Resources.h"

using namespace chicane;
using audiotest::BuildWav;
using audiotest::WavSpec;
namespace fs = std::filesystem;

namespace {

// Feeds sound files, good and damaged, to the clip loader and checks the decoded figures or the
// refusal message. WAV bytes are built in memory from a WavSpec, whose defaults describe a valid
// file, so a case changes just what it is about. Other tests go through files on disk and the
// resource store, including a WAV whose samples are read only on first use. Ogg Vorbis is checked
// with recorded tones, by counting zero crossings, and with cut streams.
struct BadWav {
    const char* what;
    std::function<void(WavSpec&)> change;
    const char* reason;  // fragment of the message
};

}  // namespace

// Each row spoils a fresh spec and names a fragment of the expected message. Sizes come from the
// default spec: its 4 mono 16-bit frames take 8 bytes, which is the figure the huge data size is
// compared with.
TEST(AudioClipWav, RefusesEveryMalformedHeaderWithTheFileAndTheReason) {
    const std::vector<BadWav> cases = {
        {"not RIFF", [](WavSpec& s) { s.riff = "RIFX"; }, "not a RIFF file"},
        {"not WAVE", [](WavSpec& s) { s.wave = "AVI "; }, "\"AVI \", not WAVE"},
        {"file cut off", [](WavSpec& s) { s.cut = 6; }, "runs past the end of the file"},
        {"RIFF size too large", [](WavSpec& s) { s.riffSizeDelta = 100; }, "runs past the end of the file"},
        {"fmt too short", [](WavSpec& s) { s.fmtSize = 12; }, "shorter than the 16"},
        {"float samples", [](WavSpec& s) { s.tag = 3; }, "floating-point"},
        {"compressed", [](WavSpec& s) { s.tag = 0x55; }, "format tag 85 is not PCM"},
        {"no channels", [](WavSpec& s) { s.channels = 0; }, "0 channels"},
        {"six channels", [](WavSpec& s) { s.channels = 6; }, "6 channels"},
        {"24-bit", [](WavSpec& s) { s.bits = 24; }, "24 bits per sample"},
        {"rate 0", [](WavSpec& s) { s.rate = 0; }, "sample rate 0 Hz"},
        {"block align", [](WavSpec& s) { s.blockAlign = 3; }, "block align 3 does not match"},
        {"byte rate", [](WavSpec& s) { s.byteRate = 1; }, "byte rate 1 does not match"},
        {"no chunks", [](WavSpec& s) { s.fmtChunk = s.dataChunk = false; }, "no fmt chunk"},
        {"no data", [](WavSpec& s) { s.dataChunk = false; }, "no data chunk"},
        {"data first", [](WavSpec& s) { s.dataFirst = true; }, "data chunk before the fmt chunk"},
        {"two fmt", [](WavSpec& s) { s.twoFmt = true; }, "second fmt chunk"},
        {"part frame", [](WavSpec& s) { s.dataSizeField = 7; }, "not a whole number of frames"},
        {"huge data size", [](WavSpec& s) { s.dataSizeField = 0xFFFFFFF0u; },
         "claims 4294967280 bytes but only 8 remain"},
        {"no samples", [](WavSpec& s) { s.frames = 0; }, "holds no samples"},
        {"cut chunk header",
         [](WavSpec& s) {
             // A chunk header is 8 bytes, four of name and four of size. Only the name is there,
             // so the reader must stop before taking a size.
             s.trailingInsideRiff = {'L', 'I', 'S', 'T'};
         },
         "is cut off"},
        {"short extensible",
         [](WavSpec& s) {
             // 0xFFFE marks the extensible format, whose fmt chunk needs 40 bytes because the real
             // sample format sits in its tail; 18 is enough only for the plain form.
             s.tag = 0xFFFE;
             s.fmtSize = 18;
         },
         "shorter than 40"},
        {"extensible, unknown GUID",
         [](WavSpec& s) {
             s.tag = 0xFFFE;
             // The last argument gives the tail a GUID the reader does not know, so the sub-format
             // code 1 must not be accepted by itself.
             s.fmtExtra = audiotest::ExtensibleTail(16, 1, false);
         },
         "unknown sub-format"},
        {"extensible float",
         [](WavSpec& s) {
             s.tag = 0xFFFE;
             // Sub-format 3 is floating point. The outer tag does not say so, and the reader has
             // to look into the tail to refuse it.
             s.fmtExtra = audiotest::ExtensibleTail(16, 3);
         },
         "floating-point"},
    };
    for (const auto& c : cases) {
        WavSpec spec;
        // Applied to a new default spec each time, so no damage carries over from the row before.
        c.change(spec);
        const auto bytes = BuildWav(spec);
        std::string error;
        EXPECT_EQ(AudioClip::FromWav(bytes, "Sounds/Bad.wav", &error), nullptr) << c.what;
        // A find at position 0 means the message has to start with the file's name.
        EXPECT_EQ(error.rfind("Sounds/Bad.wav: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_EQ(AudioClip::FromWav({}, "empty.wav", &error), nullptr);
    // With no bytes at all there is a single possible message, so it is compared whole.
    EXPECT_EQ(error, "empty.wav: file of 0 bytes is too short for a WAV header");
}

TEST(AudioClipWav, ReadsPcmLayoutsAndSkipsOtherChunks) {
    {
        WavSpec s;  // mono 16-bit, with an odd-sized chunk (and its pad byte) before the data
        s.frames = 22050;
        // The 3-byte body is followed by a pad byte. A reader that skipped 3 instead of 4 would
        // look for the data chunk one byte too early.
        s.chunksBeforeData = {{"LIST", {1, 2, 3}}};
        std::string error;
        auto clip = AudioClip::FromWav(BuildWav(s), "a.wav", &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sampleRate(), 22050);
        EXPECT_EQ(clip->frames(), 22050u);
        // 22050 frames at 22050 Hz last one second.
        EXPECT_FLOAT_EQ(clip->length(), 1.0f);
        // Sample bytes are 0, 37, 74, ...: the first little-endian value is 37 * 256.
        EXPECT_EQ(clip->samples()[0], static_cast<int16_t>(37 << 8));
    }
    {
        WavSpec s;  // stereo 8-bit unsigned becomes signed 16-bit
        s.channels = 2;
        s.bits = 8;
        s.rate = 11025;
        auto clip = AudioClip::FromWav(BuildWav(s), "b.wav");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_EQ(clip->frames(), 4u);
        // Unsigned 8-bit sound is centred on 128, so byte 0 becomes -128 * 256 = -32768, the
        // lowest 16-bit value, and byte 37 becomes -91 * 256 = -23296.
        EXPECT_EQ(clip->samples()[0], -128 * 256);
        EXPECT_EQ(clip->samples()[1], (37 - 128) * 256);
    }
    {
        WavSpec s;  // extensible PCM, trailing bytes after the RIFF end are ignored
        s.tag = 0xFFFE;
        s.channels = 2;
        s.fmtExtra = audiotest::ExtensibleTail(16, 1);
        auto bytes = BuildWav(s);
        // Added after the RIFF size was written, so these two bytes lie beyond the end the header
        // declares.
        bytes.insert(bytes.end(), {0xDE, 0xAD});
        auto clip = AudioClip::FromWav(bytes, "c.wav");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->frames(), 4u);
    }
}

TEST(AudioClipWav, EveryPrefixOfAGoodFileIsRefusedCleanly) {
    // Under the sanitizers this shows no read strays past the given bytes.
    WavSpec s;
    s.channels = 2;
    s.chunksBeforeData = {{"LIST", {9, 9, 9, 9, 9}}};
    const auto bytes = BuildWav(s);
    // Even a prefix short by one byte is refused, because the RIFF size in the header still
    // promises the whole file.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::string error;
        EXPECT_EQ(AudioClip::FromWav(std::span(bytes.data(), n), "p.wav", &error), nullptr) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
    // The whole file loads, so the refusals above come from the cut and not from the spec.
    EXPECT_TRUE(AudioClip::FromWav(bytes, "p.wav"));
}

TEST(AudioClipFiles, LoadsByContentAndNamesTheFileOnFailure) {
    // The process id keeps test processes that run at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("chicane-clip-" + std::to_string(getpid()));
    fs::create_directories(dir / "Sounds");
    auto write = [&](const fs::path& p, const std::vector<uint8_t>& b) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // file before anything loads it.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    write(dir / "Sounds" / "Good.wav", BuildWav({}));
    // The name says WAV but the content decides: five bytes of text match neither signature.
    write(dir / "Sounds" / "Text.wav", {'h', 'e', 'l', 'l', 'o'});
    // Starts with the Ogg signature, so it gets as far as the decoder and fails there.
    write(dir / "Sounds" / "Fake.ogg",
          {'O', 'g', 'g', 'S', 0, 2, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

    std::string error;
    EXPECT_TRUE(AudioClip::LoadFile(dir / "Sounds" / "Good.wav", &error)) << error;
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"Missing.wav", "no such sound file"},
        {"Text.wav", "neither a WAV (RIFF) nor an Ogg Vorbis file"},
        {"Fake.ogg", ""},  // the decoder's reason varies; the file must be named
    };
    for (const auto& [file, reason] : bad) {
        const fs::path p = dir / "Sounds" / file;
        EXPECT_EQ(AudioClip::LoadFile(p, &error), nullptr) << file;
        EXPECT_EQ(error.rfind(p.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }

    // Through the resource store, by path without extension.
    const auto roots = Resources::roots();
    // The roots are shared by the whole process. The old ones were copied above and are put back
    // at the end for later tests.
    Resources::SetRoots({dir});
    auto clip = Resources::Load<AudioClip>("Sounds/Good", &error);
    ASSERT_TRUE(clip) << error;
    // The clip keeps the name it was asked for, without the root or the extension.
    EXPECT_EQ(clip->path(), "Sounds/Good");
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Text", &error), nullptr);
    EXPECT_NE(error.find("Text.wav: neither a WAV"), std::string::npos) << error;
    Resources::Clear();
    Resources::SetRoots(roots);
    fs::remove_all(dir);
}

TEST(AudioClipFiles, AWavFilesSamplesAreReadWhenFirstAskedForAndAChangedFilePlaysSilenceOfItsLength) {
    const fs::path dir = fs::temp_directory_path() / ("chicane-lazy-" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto write = [&](const fs::path& p, const std::vector<uint8_t>& b) {
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    WavSpec spec;
    spec.channels = 2;
    spec.frames = 6;
    const std::vector<uint8_t> good = BuildWav(spec);
    const auto inMemory = AudioClip::FromWav(good, "m.wav");
    ASSERT_TRUE(inMemory);
    // The reference must hold some sound among its 6 * 2 = 12 samples, or silence could not be
    // told from a correct read.
    ASSERT_LT(std::count(inMemory->samples().begin(), inMemory->samples().end(), 0), 12);

    // What happens to the file between loading and the first play.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        bool silent;
    };
    WavSpec mono = spec;
    // Still a valid WAV with 6 frames, but its channel count no longer matches what was noted at
    // loading, so its samples must not be used.
    mono.channels = 1;
    const std::vector<Case> cases = {
        {"left alone", [](const fs::path&) {}, false},
        {"removed", [](const fs::path& p) { fs::remove(p); }, true},
        {"cut off", [&](const fs::path& p) { write(p, std::vector<uint8_t>(good.begin(), good.end() - 9)); }, true},
        {"another sound", [&](const fs::path& p) { write(p, BuildWav(mono)); }, true},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "Piece.wav";
        // Written again for each case, since the case before may have removed or replaced it.
        write(file, good);
        std::string error;
        auto clip = AudioClip::LoadFile(file, &error);
        ASSERT_TRUE(clip) << error;
        // Loading takes only the figures from the header. Frames, channels and length have to be
        // right before any sample is read.
        EXPECT_FALSE(clip->holdsSamples()) << c.what;
        EXPECT_EQ(clip->frames(), 6u) << c.what;
        EXPECT_EQ(clip->channels(), 2) << c.what;
        EXPECT_FLOAT_EQ(clip->length(), 6.0f / 22050.0f) << c.what;
        c.change(file);
        // The first request reads the file, now in its changed state. On a mismatch the clip fills
        // with zeros, so its size still agrees with the length already reported.
        const auto& samples = clip->samples();
        EXPECT_TRUE(clip->holdsSamples()) << c.what;
        ASSERT_EQ(samples.size(), 12u) << c.what;
        if (c.silent)
            EXPECT_EQ(std::count(samples.begin(), samples.end(), 0), 12) << c.what;
        else
            EXPECT_EQ(samples, inMemory->samples()) << c.what;
        EXPECT_EQ(&clip->samples(), &samples) << c.what;  // read once
    }
    fs::remove_all(dir);
}

namespace {
// The path is fixed when the test is compiled, so the data is looked for beside the source and not
// beside the binary.
const fs::path kData = fs::path(__FILE__).parent_path() / "data";

// Crossings of zero per second in one channel: twice the frequency of a pure tone.
float ZeroCrossingsPerSecond(const AudioClip& c, int channel) {
    const auto& s = c.samples();
    const size_t ch = static_cast<size_t>(c.channels());
    int crossings = 0;
    // Starts at the second frame, because each sample is compared with the one a frame earlier in
    // the same channel: for channel 1 of a stereo clip, index 3 with index 1. Zero counts as
    // positive, so touching it adds no extra crossing.
    for (size_t i = ch + channel; i < s.size(); i += ch)
        if ((s[i] >= 0) != (s[i - ch] >= 0)) ++crossings;
    // A 440 Hz tone of 0.3 s crosses about 264 times, which gives 880 per second.
    return crossings / c.length();
}
}  // namespace

TEST(AudioClipOgg, DecodesMonoAndStereoVorbis) {
    struct Case {
        const char* file;
        int channels, rate;
        float seconds, hz0, hz1;
    };
    for (const Case c : {Case{"Tone440Mono.ogg", 1, 22050, 0.3f, 440, 0},
                         Case{"Tone440660Stereo.ogg", 2, 44100, 0.2f, 440, 660}}) {
        std::string error;
        auto clip = AudioClip::LoadFile(kData / c.file, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), c.channels) << c.file;
        EXPECT_EQ(clip->sampleRate(), c.rate) << c.file;
        EXPECT_NEAR(clip->length(), c.seconds, 0.01f) << c.file;
        // The tolerance is 22 crossings around 880, or 2.5 percent, to absorb lossy coding and the
        // partial wave at the ends.
        EXPECT_NEAR(ZeroCrossingsPerSecond(*clip, 0), 2 * c.hz0, 0.05f * c.hz0) << c.file;
        // The two channels carry different tones, so swapped or mixed channels would fail. A mono
        // clip has no second channel to index.
        if (c.channels == 2) {
            EXPECT_NEAR(ZeroCrossingsPerSecond(*clip, 1), 2 * c.hz1, 0.05f * c.hz1) << c.file;
        }
    }
}

TEST(AudioClipOgg, RefusesMoreThanTwoChannelsAndCutStreamsCleanly) {
    std::string error;
    EXPECT_EQ(AudioClip::LoadFile(kData / "ThreeChannels.ogg", &error), nullptr);
    EXPECT_NE(error.find("ThreeChannels.ogg: 3 channels (only mono and stereo are supported)"),
              std::string::npos)
        << error;

    std::ifstream in(kData / "Tone440Mono.ogg", std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing data file would give an empty vector, and the loop would then pass without testing
    // anything.
    ASSERT_GT(bytes.size(), 1000u);
    // Prefixes cut inside the headers are refused with the file's name; later cuts decode what is
    // there. None crashes.
    for (size_t n = 0; n < bytes.size(); n += 13) {
        // Cleared on each round, so a message left by an earlier prefix cannot satisfy the check.
        error.clear();
        auto clip = AudioClip::FromOgg(std::span(bytes.data(), n), "cut.ogg", &error);
        if (!clip) {
            EXPECT_EQ(error.rfind("cut.ogg: ", 0), 0u) << n << ": " << error;
        }
    }
    // The first Ogg page of a Vorbis stream is 58 bytes long, so 40 bytes end inside the first
    // header and no clip can come of it.
    EXPECT_EQ(AudioClip::FromOgg(std::span(bytes.data(), 40), "cut.ogg", &error), nullptr);
}
