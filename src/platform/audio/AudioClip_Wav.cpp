// RIFF/WAVE parsing. Every read is bounds-checked against the chunk that holds it; sizes from the file are
// never trusted for an allocation before they are checked against the bytes actually present.
#include <cstring>

#include "platform/audio/AudioClip.h"

namespace chicane {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The tail every KSDATAFORMAT_SUBTYPE_* GUID shares; the first two bytes carry the format tag.
constexpr uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// WAV numbers are little-endian; building them from bytes works on any host and at any alignment.
// Bytes 0x22 0x56 give 0x5622, which is 22050.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Unprintable bytes become '?', so a damaged id can go into an error message. The ids compared in
// ParseWav are all printable and unaffected.
std::string ChunkId(const uint8_t* p) {
    std::string id;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(p[i]);
        id += (c >= 32 && c < 127) ? c : '?';
    }
    return id;
}

struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// Returns an empty string when the format chunk is acceptable, else the reason.
std::string ParseFormat(const uint8_t* p, uint32_t size, Format& f) {
    // The fields read below fill exactly these 16 bytes, so this one test covers them all.
    if (size < 16) return "fmt chunk of " + std::to_string(size) + " bytes is shorter than the 16 it needs";
    f.tag = U16(p);
    f.channels = U16(p + 2);
    f.sampleRate = U32(p + 4);
    f.byteRate = U32(p + 8);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (f.tag == kFormatExtensible) {
        // The sub-format GUID takes bytes 24 to 39, so 40 bytes cover every read in this branch.
        if (size < 40) return "extensible fmt chunk of " + std::to_string(size) + " bytes is shorter than 40";
        const uint16_t extra = U16(p + 16);
        if (extra < 22)
            return "extensible fmt chunk declares " + std::to_string(extra) + " extra bytes (22 needed)";
        const uint16_t validBits = U16(p + 18);
        if (validBits != f.bits)
            return "extensible format with " + std::to_string(validBits) + " valid bits in " +
                   std::to_string(f.bits) + "-bit samples is not supported";
        const uint8_t* guid = p + 24;
        if (std::memcmp(guid + 2, kSubFormatTail, sizeof kSubFormatTail) != 0)
            return "extensible format with an unknown sub-format";
        // Replaces the extensible tag with the real one, so the checks below treat both header
        // forms alike.
        f.tag = U16(guid);
    }
    if (f.tag == kFormatFloat) return "floating-point samples are not supported (PCM needed)";
    if (f.tag != kFormatPcm) return "format tag " + std::to_string(f.tag) + " is not PCM (1)";
    if (f.channels != 1 && f.channels != 2)
        return std::to_string(f.channels) + " channels (only mono and stereo are supported)";
    if (f.bits != 8 && f.bits != 16)
        return std::to_string(f.bits) + " bits per sample (8 or 16 are supported)";
    if (f.sampleRate < static_cast<uint32_t>(AudioClip::kMinSampleRate) ||
        f.sampleRate > static_cast<uint32_t>(AudioClip::kMaxSampleRate))
        return "sample rate " + std::to_string(f.sampleRate) + " Hz is outside " +
               std::to_string(AudioClip::kMinSampleRate) + ".." + std::to_string(AudioClip::kMaxSampleRate);
    // Bytes in one frame: 16-bit stereo gives 2 × 2 = 4. The channel and bit checks above keep
    // this between 1 and 4, never 0.
    const uint32_t align = f.channels * (f.bits / 8u);
    if (f.blockAlign != align)
        return "block align " + std::to_string(f.blockAlign) + " does not match " +
               std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits (" +
               std::to_string(align) + ")";
    // With the rate capped at 384000 and `align` at 4, the product is at most 1536000 and cannot
    // overflow. For 44100 Hz 16-bit stereo it is 176400.
    if (f.byteRate != f.sampleRate * align)
        return "byte rate " + std::to_string(f.byteRate) + " does not match sample rate × block align (" +
               std::to_string(f.sampleRate * align) + ")";
    return {};
}

}  // namespace

// Walks the file's chunks: its format, and where its samples are. Empty when the file is sound, else
// the reason.
std::string AudioClip::ParseWav(std::span<const uint8_t> bytes, WavLayout& out) {
    auto fail = [](const std::string& reason) { return reason; };
    const size_t total = bytes.size();
    const uint8_t* b = bytes.data();
    // Covers "RIFF", the four size bytes and "WAVE", all read just below.
    if (total < 12) return fail("file of " + std::to_string(total) + " bytes is too short for a WAV header");
    if (std::memcmp(b, "RIFF", 4) != 0) return fail("not a RIFF file (no \"RIFF\" at the start)");
    if (std::memcmp(b + 8, "WAVE", 4) != 0)
        return fail("RIFF file of type \"" + ChunkId(b + 8) + "\", not WAVE");
    // The stored size leaves out the first 8 bytes of the file. The sum is made in 64 bits, since
    // a size near the 32-bit limit would wrap to a small number. Bytes after `riffEnd` are
    // ignored.
    const uint64_t riffEnd = static_cast<uint64_t>(U32(b + 4)) + 8;
    if (riffEnd > total)
        return fail("RIFF size " + std::to_string(riffEnd - 8) + " runs past the end of the file (" +
                    std::to_string(total) + " bytes; the file is cut off)");
    if (riffEnd < 12) return fail("RIFF size " + std::to_string(riffEnd - 8) + " is too small for WAVE");

    Format fmt;
    bool haveFmt = false;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    size_t at = 12;
    // The padding step can leave `at` one past `riffEnd`, so the test is "less than", which also
    // keeps the subtraction below from going negative.
    while (at < riffEnd) {
        if (riffEnd - at < 8) return fail("chunk header at byte " + std::to_string(at) + " is cut off");
        const std::string id = ChunkId(b + at);
        const uint32_t size = U32(b + at + 4);
        const size_t body = at + 8;
        // Subtracts on the side known to be large enough: the header test above ensures `body` is
        // not past `riffEnd`. Chunks with other ids pass this test too, then are stepped over.
        if (size > riffEnd - body)
            return fail("chunk \"" + id + "\" at byte " + std::to_string(at) + " claims " +
                        std::to_string(size) + " bytes but only " + std::to_string(riffEnd - body) +
                        " remain");
        if (id == "fmt ") {
            if (haveFmt) return fail("second fmt chunk at byte " + std::to_string(at));
            const std::string reason = ParseFormat(b + body, size, fmt);
            if (!reason.empty()) return fail(reason);
            haveFmt = true;
        } else if (id == "data") {
            if (!haveFmt) return fail("data chunk before the fmt chunk");
            if (data) return fail("second data chunk at byte " + std::to_string(at));
            // Non-null from here on even if the chunk is empty, so an empty one is reported as
            // holding no samples, not as missing. A 5-byte chunk with its body at 20 puts the next
            // header at 26.
            data = b + body;
            dataSize = size;
        }
        // Chunks are padded to an even size; a missing pad byte on the last chunk is tolerated.
        at = body + size + (size & 1u);
    }
    if (!haveFmt) return fail("no fmt chunk");
    if (!data) return fail("no data chunk");
    // ParseFormat has made sure `blockAlign` is not zero. Ten bytes of 4-byte frames leave 2 over
    // and are refused.
    if (dataSize % fmt.blockAlign != 0)
        return fail("data size " + std::to_string(dataSize) +
                    " is not a whole number of frames (block align " + std::to_string(fmt.blockAlign) + ")");
    if (dataSize == 0) return fail("data chunk holds no samples");
    out.channels = fmt.channels;
    out.sampleRate = static_cast<int>(fmt.sampleRate);
    out.bits = fmt.bits;
    // Points into the caller's bytes without copying, so `out` is valid only as long as they are.
    out.data = std::span<const uint8_t>(data, dataSize);
    return {};
}

// Expects a layout that ParseWav accepted: `bits` is 8 or 16, and a default layout would divide by
// zero. The count is of single values, so 8 bytes of 16-bit stereo give 4 values, or 2 frames.
std::vector<int16_t> AudioClip::WavSamples(const WavLayout& w) {
    const size_t count = w.data.size() / (w.bits / 8u);
    const uint8_t* data = w.data.data();
    std::vector<int16_t> samples(count);
    if (w.bits == 16) {
        // The cast restores the sign: 0xFFFF becomes -1.
        for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(U16(data + 2 * i));
    } else {
        // 8-bit WAV samples are unsigned with silence at 128. Centring and scaling maps 0 to
        // -32768, 128 to 0 and 255 to 32512.
        for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
    }
    return samples;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, const std::string& name,
                                              std::string* error) {
    WavLayout w;
    if (std::string reason = ParseWav(bytes, w); !reason.empty()) {
        if (error) *error = name + ": " + reason;
        return nullptr;
    }
    // Converts right away, as there is no file to read the samples from later.
    return FromSamples(name, WavSamples(w), w.channels, w.sampleRate, error);
}

// Runs the same checks as FromWav but converts nothing, and the clip keeps no reference to
// `bytes`, so the caller may free them.
std::shared_ptr<AudioClip> AudioClip::FromWavFile(std::span<const uint8_t> bytes, const std::filesystem::path& file,
                                                  std::string* error) {
    const std::string name = file.string();
    WavLayout w;
    if (std::string reason = ParseWav(bytes, w); !reason.empty()) {
        if (error) *error = name + ": " + reason;
        return nullptr;
    }
    auto clip = std::shared_ptr<AudioClip>(new AudioClip(name, {}, w.channels, w.sampleRate));
    // A non-empty `file_` is what makes samples() read the file on first use.
    clip->file_ = file;
    // The constructor worked out 0 frames from the empty vector. The real count is set here, so
    // length() is right before any sample is read and samples() can compare against it.
    clip->frames_ = w.frames();
    return clip;
}

}  // namespace chicane
