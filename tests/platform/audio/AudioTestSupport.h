#pragma once
// Test helpers for the audio tests: WAV files built field by field (so one field at a time can be
// made wrong), and clips of a chosen length.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace chicane::audiotest {

struct WavSpec {
    std::string riff = "RIFF", wave = "WAVE";
    uint16_t tag = 1, channels = 1, bits = 16;
    uint32_t rate = 22050;
    std::optional<uint32_t> byteRate, blockAlign;
    std::optional<uint32_t> fmtSize;  // default: the real size of the fmt body
    std::vector<uint8_t> fmtExtra;    // appended to the 16-byte fmt body (extensible formats)
    uint32_t frames = 4;
    std::optional<uint32_t> dataSizeField;
    bool fmtChunk = true, dataChunk = true, dataFirst = false, twoFmt = false;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> chunksBeforeData;
    std::vector<uint8_t> trailingInsideRiff;
    int riffSizeDelta = 0;
    size_t cut = 0;  // bytes removed from the end of the file
};

std::vector<uint8_t> BuildWav(const WavSpec& spec);
// The fmt extension of WAVE_FORMAT_EXTENSIBLE: 22 bytes, sub-format tag `subTag`.
std::vector<uint8_t> ExtensibleTail(uint16_t validBits, uint16_t subTag, bool goodGuid = true);
// A mono clip of `seconds` at `rate`, made in code.
std::shared_ptr<AudioClip> ToneClip(float seconds, int rate = 22050);

}  // namespace chicane::audiotest
