#pragma once
// A decoded sound: interleaved signed 16-bit PCM, mono or stereo, at its own sample rate. Clips are
// immutable once made and shared by reference (std::shared_ptr) between every source that plays them.
// A clip read from a WAV file is checked whole when it is loaded but holds its samples only from the
// first time they are asked for (a sound device playing it): a playlist's pieces that never play, or
// any clip under a silent device, cost only their description.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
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
    // extension. The clip's name is the path as given. A WAV file's samples are read again from the
    // file when first asked for; should it have changed into something else by then, the clip plays
    // silence of its length, and says so in the log.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& path,
                                               std::string* error = nullptr);

    // The file (or name) the clip came from, for messages.
    const std::string& name() const { return name_; }
    // The store path ("Sounds/Skid"); empty for clips made in code.
    const std::string& path() const { return path_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Sample frames (one value per channel each).
    size_t frames() const { return frames_; }
    // Length in seconds at pitch 1.
    float length() const { return static_cast<float>(static_cast<double>(frames()) / sampleRate_); }
    // frames() × channels() values; read from the clip's file on the first call for a WAV file's clip.
    const std::vector<int16_t>& samples() const;
    // False while a file's clip has not read its samples yet.
    bool holdsSamples() const { return file_.empty() || read_; }

private:
    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate)
        : name_(std::move(name)),
          samples_(std::move(samples)),
          frames_(samples_.size() / static_cast<size_t>(channels)),
          channels_(channels),
          sampleRate_(sampleRate) {}

    struct WavLayout {
        int channels = 0, sampleRate = 0, bits = 0;
        std::span<const uint8_t> data;  // the samples' bytes, inside the file's
        size_t frames() const { return data.size() / (size_t(channels) * size_t(bits / 8)); }
    };
    static std::string ParseWav(std::span<const uint8_t> bytes, WavLayout& out);
    static std::vector<int16_t> WavSamples(const WavLayout& w);
    // A clip of a WAV file held in `bytes`, checked, that reads its samples from `file` when asked.
    static std::shared_ptr<AudioClip> FromWavFile(std::span<const uint8_t> bytes, const std::filesystem::path& file,
                                                  std::string* error);
    static bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& why);

    std::string name_;
    std::string path_;
    std::filesystem::path file_;  // a WAV file whose samples are read on first use; empty: held
    mutable std::vector<int16_t> samples_;
    mutable std::once_flag reading_;
    mutable bool read_ = false;
    size_t frames_ = 0;
    int channels_ = 1;
    int sampleRate_ = 22050;
};

}  // namespace chicane
