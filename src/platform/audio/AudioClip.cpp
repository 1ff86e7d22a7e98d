#include "platform/audio/AudioClip.h"

#include <cstring>
#include <fstream>

// The decoder's implementation lives in libstb; this include is its declarations only.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace chicane {
namespace {

std::shared_ptr<AudioClip> Fail(std::string* error, const std::string& name, const std::string& reason) {
    if (error) *error = name + ": " + reason;
    return nullptr;
}

const char* VorbisErrorText(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory while decoding";
        case VORBIS_unexpected_eof:
            return "the stream ends early (file cut off)";
        case VORBIS_invalid_setup:
            return "invalid Vorbis setup header";
        case VORBIS_invalid_stream:
            return "invalid Vorbis stream";
        case VORBIS_missing_capture_pattern:
            return "not an Ogg stream (no \"OggS\" page)";
        case VORBIS_invalid_stream_structure_version:
            return "unknown Ogg stream version";
        case VORBIS_invalid_first_page:
            return "invalid first Ogg page";
        case VORBIS_bad_packet_type:
            return "bad Vorbis packet";
        case VORBIS_ogg_skeleton_not_supported:
            return "Ogg skeleton streams are not supported";
        default:
            return "not a decodable Ogg Vorbis stream";
    }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int sampleRate, std::string* error) {
    if (channels != 1 && channels != 2)
        return Fail(error, name, std::to_string(channels) + " channels (only mono and stereo are supported)");
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
        return Fail(error, name,
                    "sample rate " + std::to_string(sampleRate) + " Hz is outside " +
                        std::to_string(kMinSampleRate) + ".." + std::to_string(kMaxSampleRate));
    if (samples.empty()) return Fail(error, name, "no samples");
    if (samples.size() % static_cast<size_t>(channels) != 0)
        return Fail(error, name, "sample count is not a whole number of stereo frames");
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(samples), channels, sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::span<const uint8_t> bytes, const std::string& name,
                                              std::string* error) {
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Fail(error, name, "file too large");
    const int len = static_cast<int>(bytes.size());
    // The decoder works inside an arena of ours: it then allocates nothing itself, so a stream that
    // fails half-way through its headers cannot leave memory behind.
    std::vector<char> arena(512u << 10);
    stb_vorbis* v = nullptr;
    int code = 0;
    for (;;) {
        stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
        v = stb_vorbis_open_memory(bytes.data(), len, &code, &alloc);
        if (v || code != VORBIS_outofmem || arena.size() >= (64u << 20)) break;
        arena.resize(arena.size() * 2);
    }
    if (!v) return Fail(error, name, VorbisErrorText(code));
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels != 1 && info.channels != 2) {
        stb_vorbis_close(v);
        return Fail(error, name,
                    std::to_string(info.channels) + " channels (only mono and stereo are supported)");
    }
    std::vector<int16_t> samples;
    constexpr int kChunkFrames = 4096;
    short chunk[kChunkFrames * 2];
    for (;;) {
        const int frames =
            stb_vorbis_get_samples_short_interleaved(v, info.channels, chunk, kChunkFrames * info.channels);
        if (frames <= 0) break;
        samples.insert(samples.end(), chunk,
                       chunk + static_cast<size_t>(frames) * static_cast<size_t>(info.channels));
    }
    stb_vorbis_close(v);
    if (samples.empty()) return Fail(error, name, "the stream holds no samples");
    return FromSamples(name, std::move(samples), info.channels, static_cast<int>(info.sample_rate), error);
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::filesystem::path& file, const std::string& path,
                                                   std::string& error) {
    auto clip = LoadFile(file, &error);
    if (clip) clip->path_ = path;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path, std::string* error) {
    const std::string name = path.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Fail(error, name, "no such sound file");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return Fail(error, name, "cannot read the file size (" + ec.message() + ")");
    if (size > kMaxFileBytes)
        return Fail(error, name,
                    "file of " + std::to_string(size) + " bytes is larger than the " +
                        std::to_string(kMaxFileBytes) + " bytes a sound may have");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return Fail(error, name, "cannot read the file");

    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return FromOgg(bytes, name, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return FromWav(bytes, name, error);
    return Fail(error, name, "neither a WAV (RIFF) nor an Ogg Vorbis file");
}

}  // namespace chicane
