#pragma once
// A decoded sound: interleaved signed 16-bit PCM, mono or stereo, at its own sample rate. Clips are
// immutable once made and shared by reference (std::shared_ptr) between every source that plays them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace chicane {

class AudioClip {
public:
    // A resource of the store: "Music/Track01" finds Music/Track01.wav or .ogg.
    static constexpr bool kIsResource = true;
    static std::vector<std::string> Extensions() { return {".wav", ".ogg"}; }
    static std::shared_ptr<AudioClip> LoadResource(const std::filesystem::path& file, const std::string& path,
                                                   std::string& error);

    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 384000;
    // Files above this size are refused before they are read (a sound this large is a mistake).
    static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

    // A clip from interleaved samples (frames × channels values). channels must be 1 or 2 and the rate
    // within [kMinSampleRate, kMaxSampleRate]; otherwise null with `error` set.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int sampleRate, std::string* error = nullptr);

    // Parses a RIFF/WAVE file held in memory: PCM 8 or 16 bit, 1 or 2 channels (plain or extensible
    // format). Every header field and chunk size is checked; a bad file gives null and an error of the
    // form "<name>: <reason>".
    static std::shared_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, const std::string& name,
                                              std::string* error = nullptr);

    // Decodes an Ogg Vorbis stream held in memory (mono or stereo). Errors as FromWav.
    static std::shared_ptr<AudioClip> FromOgg(std::span<const uint8_t> bytes, const std::string& name,
                                              std::string* error = nullptr);

    // Reads a file and decodes it by its content ("RIFF" or "OggS" at the start), whatever its
    // extension. The clip's name is the path as given.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& path,
                                               std::string* error = nullptr);

    // The file (or name) the clip came from, for messages.
    const std::string& name() const { return name_; }
    // The store path ("Sounds/Skid"); empty for clips made in code.
    const std::string& path() const { return path_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Sample frames (one value per channel each).
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    // Length in seconds at pitch 1.
    float length() const { return static_cast<float>(static_cast<double>(frames()) / sampleRate_); }
    const std::vector<int16_t>& samples() const { return samples_; }

private:
    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate)
        : name_(std::move(name)),
          samples_(std::move(samples)),
          channels_(channels),
          sampleRate_(sampleRate) {}

    std::string name_;
    std::string path_;
    std::vector<int16_t> samples_;
    int channels_ = 1;
    int sampleRate_ = 22050;
};

}  // namespace chicane
