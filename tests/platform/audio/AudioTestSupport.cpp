/*
 * Builds WAV files in memory as byte vectors, and short clips straight from samples. The small
 * append helpers write little-endian numbers, ids and chunks; BuildWav uses them to make the fmt
 * and data bodies first, then the RIFF body, and last the header, whose size depends on that body.
 * Optional fields of the spec replace computed values without changing the rest, so one field can
 * disagree with the bytes around it.
 */
#include "AudioTestSupport.h"

#include <cmath>

namespace chicane::audiotest {
namespace {
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Always writes four bytes: a short id is padded with spaces and a long one is cut.
void PutId(std::vector<uint8_t>& b, const std::string& id) {
    for (size_t i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(i < id.size() ? id[i] : ' '));
}
void PutBytes(std::vector<uint8_t>& b, const std::vector<uint8_t>& more) {
    for (uint8_t x : more) b.push_back(x);
}
// A given sizeField changes only the number written, not the body. An odd body gets a pad byte
// that the size leaves out: 5 bytes are recorded as 5 but take up 6.
void PutChunk(std::vector<uint8_t>& b, const std::string& id, const std::vector<uint8_t>& body,
              std::optional<uint32_t> sizeField = {}) {
    PutId(b, id);
    Put32(b, sizeField.value_or(static_cast<uint32_t>(body.size())));
    PutBytes(b, body);
    if (body.size() % 2) b.push_back(0);
}
}  // namespace

std::vector<uint8_t> BuildWav(const WavSpec& s) {
    // Mono 16 bit gives 2 bytes a frame, and 44100 bytes a second at 22050 Hz. An overridden
    // blockAlign also feeds the default byte rate.
    const uint32_t align = s.blockAlign.value_or(s.channels * (s.bits / 8u));
    std::vector<uint8_t> fmt;
    Put16(fmt, s.tag);
    Put16(fmt, s.channels);
    Put32(fmt, s.rate);
    Put32(fmt, s.byteRate.value_or(s.rate * align));
    Put16(fmt, static_cast<uint16_t>(align));
    Put16(fmt, s.bits);
    PutBytes(fmt, s.fmtExtra);
    // Cuts the body or fills it with zeros, so the chunk's size field still matches what is
    // written.
    if (s.fmtSize) fmt.resize(*s.fmtSize, 0);

    std::vector<uint8_t> data;
    // Below 8 bits the division gives 0; using 1 instead keeps the data chunk from coming out
    // empty.
    const uint32_t bytesPerSample = s.bits / 8u ? s.bits / 8u : 1u;
    for (uint32_t i = 0; i < s.frames * s.channels * bytesPerSample; ++i)
        data.push_back(static_cast<uint8_t>(i * 37));

    std::vector<uint8_t> body;
    PutId(body, s.wave);
    auto putFmt = [&] {
        if (s.fmtChunk) PutChunk(body, "fmt ", fmt);
        if (s.twoFmt) PutChunk(body, "fmt ", fmt);
    };
    if (!s.dataFirst) putFmt();
    for (auto& [id, bytes] : s.chunksBeforeData) PutChunk(body, id, bytes);
    if (s.dataChunk) PutChunk(body, "data", data, s.dataSizeField);
    if (s.dataFirst) putFmt();
    PutBytes(body, s.trailingInsideRiff);

    std::vector<uint8_t> file;
    PutId(file, s.riff);
    // The body includes the WAVE id but not the 8 header bytes. With the defaults it is 4 + 24 +
    // 16 = 44. The sum is signed so that a negative delta works.
    Put32(file, static_cast<uint32_t>(static_cast<int64_t>(body.size()) + s.riffSizeDelta));
    PutBytes(file, body);
    // The cut is limited to the file's length, so the unsigned subtraction cannot wrap. The size
    // fields keep their values, as in a truncated file.
    file.resize(file.size() - std::min(s.cut, file.size()));
    return file;
}

std::vector<uint8_t> ExtensibleTail(uint16_t validBits, uint16_t subTag, bool goodGuid) {
    std::vector<uint8_t> t;
    // Counts the bytes after this field: 2 + 4 + 2 + 14 = 22.
    Put16(t, 22);
    Put16(t, validBits);
    Put32(t, 0x4);  // channel mask
    Put16(t, subTag);
    const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // XOR with a non-zero value alters every tail byte while subTag stays right.
    for (uint8_t b : tail) t.push_back(goodGuid ? b : static_cast<uint8_t>(b ^ 0x5A));
    return t;
}

std::shared_ptr<AudioClip> ToneClip(float seconds, int rate) {
    std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * static_cast<float>(rate))));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(8000.0 * std::sin(static_cast<double>(i) * 0.1));
    return AudioClip::FromSamples("tone", std::move(samples), 1, rate);
}

}  // namespace chicane::audiotest
