/*
 * Turns raw samples, Ogg bytes or sound files into AudioClip objects. LoadResource goes through
 * LoadFile, which has ReadFile bring the file into memory and picks a decoder by its first four
 * bytes. Ogg data is decoded at once and handed to FromSamples, while a WAV file is only checked,
 * its samples being read by samples() on the first request. Failures while making a clip come back
 * as a null pointer, with the name and reason in the caller's error string if it gave one. A
 * failure in that later read gives silence instead, because the clip is already in use.
 */
#include "platform/audio/AudioClip.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/engine/Log.h"

// The decoder's implementation lives in libstb; this include is its declarations only.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace chicane {
namespace {

// Returning the null pointer from here lets a caller report and leave in one statement. A null
// `error` is allowed and drops the message.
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

// The decoder trusts the lengths in the comment header and, working inside our arena, writes past it
// when one of them overflows its size arithmetic. The comment header (the stream's second packet) is
// gathered from its Ogg pages here and each length checked against the bytes that remain of it.
// Empty when the header is sound, else the reason.
std::string CommentHeaderFault(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> packet;
    int packetsEnded = 0;
    size_t page = 0;
    // Runs until the second packet has ended. A packet may span pages, so `packetsEnded` and
    // `packet` carry over from one page to the next.
    while (packetsEnded < 2) {
        if (page + 27 > bytes.size()) return VorbisErrorText(VORBIS_unexpected_eof);
        if (std::memcmp(bytes.data() + page, "OggS", 4) != 0) return VorbisErrorText(VORBIS_missing_capture_pattern);
        // Byte 26 of the page header counts the segments. One length byte for each follows the 27
        // fixed bytes, and the page's data starts after them.
        const size_t segments = bytes[page + 26];
        size_t body = page + 27 + segments;
        if (body > bytes.size()) return VorbisErrorText(VORBIS_unexpected_eof);
        for (size_t s = 0; s < segments && packetsEnded < 2; ++s) {
            // A 600-byte packet is stored as segments of 255, 255 and 90 bytes. One of exactly 510
            // bytes needs a closing segment of 0, which also counts as shorter than 255.
            const size_t len = bytes[page + 27 + s];
            if (body + len > bytes.size()) return VorbisErrorText(VORBIS_unexpected_eof);
            if (packetsEnded == 1) packet.insert(packet.end(), bytes.begin() + long(body), bytes.begin() + long(body + len));
            body += len;
            if (len < 255) ++packetsEnded;  // a segment shorter than 255 bytes ends its packet
        }
        page = body;
    }
    // 0x03 "vorbis", vendor length and text, comment count, then each comment's length and text.
    size_t at = 7;
    // Compares with the bytes left instead of adding `n` to `at`, so a huge length cannot wrap
    // round and seem to fit.
    auto fits = [&](uint64_t n) { return at <= packet.size() && n <= packet.size() - at; };
    auto u32 = [&](uint32_t& v) {
        if (!fits(4)) return false;
        v = uint32_t(packet[at]) | uint32_t(packet[at + 1]) << 8 | uint32_t(packet[at + 2]) << 16 | uint32_t(packet[at + 3]) << 24;
        at += 4;
        return true;
    };
    const char* bad = "invalid Vorbis comment header (a length runs past its packet)";
    uint32_t len = 0, count = 0;
    // The size test also makes `at` = 7 a valid position for the reads that follow.
    if (packet.size() < 7 || packet[0] != 3) return VorbisErrorText(VORBIS_invalid_setup);
    if (!u32(len) || !fits(len)) return bad;
    at += len;
    // Each comment needs at least its four length bytes, so this bounds the loop below. The
    // product is taken in 64 bits: a count of 0x40000000 times 4 would be 0 in 32 bits and pass.
    if (!u32(count) || !fits(uint64_t(count) * 4)) return bad;
    for (uint32_t i = 0; i < count; ++i) {
        if (!u32(len) || !fits(len)) return bad;
        at += len;
    }
    return {};
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int sampleRate, std::string* error) {
    // Must come before the modulo below and the constructor, which both divide by `channels`.
    if (channels != 1 && channels != 2)
        return Fail(error, name, std::to_string(channels) + " channels (only mono and stereo are supported)");
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
        return Fail(error, name,
                    "sample rate " + std::to_string(sampleRate) + " Hz is outside " +
                        std::to_string(kMinSampleRate) + ".." + std::to_string(kMaxSampleRate));
    if (samples.empty()) return Fail(error, name, "no samples");
    if (samples.size() % static_cast<size_t>(channels) != 0)
        return Fail(error, name, "sample count is not a whole number of stereo frames");
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(samples), channels, sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::span<const uint8_t> bytes, const std::string& name,
                                              std::string* error) {
    // The decoder takes its length as an int, so the size is checked before the cast.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Fail(error, name, "file too large");
    const int len = static_cast<int>(bytes.size());
    if (std::string fault = CommentHeaderFault(bytes); !fault.empty()) return Fail(error, name, fault);
    // The decoder works inside an arena of ours: it then allocates nothing itself, so a stream that
    // fails half-way through its headers cannot leave memory behind.
    std::vector<char> arena(512u << 10);
    stb_vorbis* v = nullptr;
    int code = 0;
    for (;;) {
        // Rebuilt on every attempt, since resizing the arena may move its memory. The arena must
        // also outlive `v`, which lives inside it.
        stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
        v = stb_vorbis_open_memory(bytes.data(), len, &code, &alloc);
        // Only running out of memory is worth another try. The arena doubles from 512 KiB to 64
        // MiB, eight attempts at most, and any other error ends the loop at once.
        if (v || code != VORBIS_outofmem || arena.size() >= (64u << 20)) break;
        arena.resize(arena.size() * 2);
    }
    if (!v) return Fail(error, name, VorbisErrorText(code));
    // A copy by value, so it can still be read after the decoder is closed.
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels != 1 && info.channels != 2) {
        stb_vorbis_close(v);
        return Fail(error, name,
                    std::to_string(info.channels) + " channels (only mono and stereo are supported)");
    }
    std::vector<int16_t> samples;
    constexpr int kChunkFrames = 4096;
    // Sized for stereo; a mono stream fills only the first half.
    short chunk[kChunkFrames * 2];
    for (;;) {
        // The size passed in counts single values, but the result counts frames. A full stereo
        // chunk is asked for as 8192 shorts and returns 4096, hence the multiplication by channels
        // when appending.
        const int frames =
            stb_vorbis_get_samples_short_interleaved(v, info.channels, chunk, kChunkFrames * info.channels);
        if (frames <= 0) break;
        samples.insert(samples.end(), chunk,
                       chunk + static_cast<size_t>(frames) * static_cast<size_t>(info.channels));
    }
    stb_vorbis_close(v);
    if (samples.empty()) return Fail(error, name, "the stream holds no samples");
    // FromSamples still applies the sample rate limits, so a stream that decodes well can be
    // refused here.
    return FromSamples(name, std::move(samples), info.channels, static_cast<int>(info.sample_rate), error);
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::filesystem::path& file, const std::string& path,
                                                   std::string& error) {
    auto clip = LoadFile(file, &error);
    if (clip) clip->path_ = path;
    return clip;
}

bool AudioClip::ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& why) {
    std::error_code ec;
    // The error_code overload makes a missing path or a directory come back as false rather than
    // as an exception.
    if (!std::filesystem::is_regular_file(path, ec)) return why = "no such sound file", false;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return why = "cannot read the file size (" + ec.message() + ")", false;
    // Checked before the resize, so an oversized file never costs its memory.
    if (size > kMaxFileBytes)
        return why = "file of " + std::to_string(size) + " bytes is larger than the " +
                     std::to_string(kMaxFileBytes) + " bytes a sound may have",
               false;
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return why = "cannot read the file", false;
    return true;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path, std::string* error) {
    const std::string name = path.string();
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadFile(path, bytes, why)) return Fail(error, name, why);
    // The size test guards the four-byte compare. An empty file reads without error and ends at
    // the message below.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return FromOgg(bytes, name, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return FromWavFile(bytes, path, error);
    return Fail(error, name, "neither a WAV (RIFF) nor an Ogg Vorbis file");
}

const std::vector<int16_t>& AudioClip::samples() const {
    // Clips made from samples or Ogg data have no file and already hold everything.
    if (file_.empty()) return samples_;
    // Sources share a clip, so several threads may ask first at once: one reads, the others wait
    // until `samples_` is filled. Later calls skip the block, so the vector is not changed again
    // under a reference already given out.
    std::call_once(reading_, [this] {
        std::vector<uint8_t> bytes;
        std::string why;
        WavLayout w;
        if (ReadFile(file_, bytes, why) && (why = ParseWav(bytes, w)).empty()) {
            // The file may have been replaced since loading. Channels, rate and frame count were
            // already reported to callers, so the new contents must agree with all three.
            if (w.channels == channels_ && w.sampleRate == sampleRate_ &&
                w.frames() == frames_)
                samples_ = WavSamples(w);
            else
                why = "no longer the sound it was when loaded";
        }
        if (!why.empty()) {
            Log::Error(name_ + ": " + why + "; played as silence");
            // Keeps the size at frames() × channels(), so code that indexes by those stays in
            // range.
            samples_.assign(frames_ * size_t(channels_), 0);
        }
        read_ = true;
    });
    return samples_;
}

}  // namespace chicane
