// The race music: three loopable pieces built from a chord progression, bass, arpeggio, a short lead
// phrase and drums. Every note is rendered into a circular buffer, so the loop point is seamless.
#include <cmath>
#include <string>
#include <vector>

#include "Generators.h"
#include "Synth.h"

namespace genassets {
namespace {

// Filled by position in GenerateMusic, so the order of the fields matters. chords and each chord
// in it must not be empty, and bassPattern must be 0 to 2, a row of kPatterns.
struct Song {
    std::string path;
    float bpm = 120;
    int bars = 16;
    std::vector<std::vector<int>> chords;  // one chord per bar, MIDI notes; the first is the root
    uint32_t seed = 1;
    bool fourOnFloor = true;
    float padCutoff = 1500;
    int bassPattern = 0;
    float swing = 0;  // delay of odd 16ths, as a fraction of a 16th
};

struct Timeline {
    double samplesPerStep = 0;  // one 16th note
    size_t total = 0;
    // Turns a step into a sample position, wrapped so that a step delayed past the end lands at
    // the start. At 98 bpm a step lasts about 153 ms, so a swing of 0.18 delays the odd ones by
    // about 28 ms.
    size_t At(int step, float swing) const {
        double s = step * samplesPerStep;
        if (step % 2 == 1) s += swing * samplesPerStep;
        return static_cast<size_t>(std::lround(s)) % total;
    }
};

// Rises to 1 over attack, falls to sustain over decay and holds. After length, the current level
// is scaled down to zero over release, so a note that ends early fades from where it is. With
// decay 0.3 and sustain 0.75, the level halfway through the decay is 0.875. release must not be
// zero.
float Envelope(float t, float attack, float decay, float sustain, float length, float release) {
    float v;
    if (t < attack) {
        v = t / attack;
    } else if (t < attack + decay) {
        v = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    } else {
        v = sustain;
    }
    if (t > length) v *= std::max(0.0f, 1.0f - (t - length) / release);
    return v;
}

// Two saws, one 0.35% flat and one 0.35% sharp, beat slowly against each other; at 440 Hz that is
// about three beats a second. The buffer is longer than the note by the release, so the fade fits
// in it.
std::vector<float> PadNote(int midi, float seconds, float cutoff) {
    const float release = 0.45f;
    const size_t n = static_cast<size_t>((seconds + release) * kRate);
    std::vector<float> out(n);
    const float f = NoteHz(midi);
    const float detune[2] = {0.9965f, 1.0035f};
    float phase[2] = {0.0f, 0.37f};
    Svf lp;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float v = 0;
        for (int k = 0; k < 2; ++k) {
            const float inc = f * detune[k] / kRate;
            v += Saw(phase[k], inc);
            phase[k] = std::fmod(phase[k] + inc, 1.0f);
        }
        // The cutoff drifts between 0.4 and 1.0 times the given value while the note sounds.
        lp.Set(cutoff * (0.7f + 0.3f * std::sin(t * 1.3f)), 0.6f);
        out[i] = lp.Low(v * 0.5f) * Envelope(t, 0.12f, 0.3f, 0.75f, seconds, release);
    }
    return out;
}

std::vector<float> BassNote(int midi, float seconds) {
    const size_t n = static_cast<size_t>((seconds + 0.05f) * kRate);
    std::vector<float> out(n);
    const float f = NoteHz(midi);
    float phase = 0;
    Svf lp;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float inc = f / kRate;
        const float v = 0.6f * Square(phase, inc) + 0.4f * Saw(phase, inc);
        phase = std::fmod(phase + inc, 1.0f);
        // The filter starts at 1150 Hz and closes quickly towards 250 Hz, giving each note a
        // bright start and a dull body.
        lp.Set(250.0f + 900.0f * std::exp(-t * 18.0f), 0.9f);
        out[i] = lp.Low(v) * Envelope(t, 0.004f, 0.08f, 0.7f, seconds, 0.05f);
    }
    return out;
}

std::vector<float> PluckNote(int midi, float seconds, float brightness) {
    const size_t n = static_cast<size_t>(seconds * kRate);
    std::vector<float> out(n);
    const float f = NoteHz(midi);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float inc = f / kRate;
        const float v = std::sin(kTau * phase) + brightness * 0.3f * Square(phase, inc);
        phase = std::fmod(phase + inc, 1.0f);
        // Decays on its own and needs no envelope. The other two factors fade in over 2.5 ms and
        // out over the last sixtieth of a second, so neither end clicks.
        out[i] = v * std::exp(-t * 9.0f) * std::min(1.0f, t * 400.0f) * std::min(1.0f, (seconds - t) * 60.0f);
    }
    return out;
}

std::vector<float> LeadNote(int midi, float seconds) {
    const size_t n = static_cast<size_t>((seconds + 0.12f) * kRate);
    std::vector<float> out(n);
    const float f = NoteHz(midi);
    float phase = 0;
    Svf lp;
    lp.Set(2200.0f, 0.8f);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Vibrato of 0.4% either way at 5.5 Hz, growing to full depth over the first third of a
        // second.
        const float vib = 1.0f + 0.004f * std::sin(kTau * 5.5f * t) * std::min(1.0f, t * 3.0f);
        const float inc = f * vib / kRate;
        const float v = 0.5f * Square(phase, inc) + 0.5f * std::sin(kTau * phase);
        phase = std::fmod(phase + inc, 1.0f);
        out[i] = lp.Low(v) * Envelope(t, 0.015f, 0.1f, 0.7f, seconds, 0.12f);
    }
    return out;
}

std::vector<float> Kick() {
    const size_t n = static_cast<size_t>(0.35f * kRate);
    std::vector<float> out(n);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = 48.0f + 110.0f * std::exp(-t * 30.0f);
        // The phase is summed from the changing frequency, so the drop from 158 Hz towards 48 Hz
        // stays smooth.
        phase += f / kRate;
        out[i] = std::sin(kTau * phase) * std::exp(-t * 9.0f) * std::min(1.0f, t * 2000.0f);
    }
    return out;
}

// Takes the generator by reference, so each hit gets fresh noise and moves the sequence on for the
// drums after it.
std::vector<float> Snare(Noise& rng) {
    const size_t n = static_cast<size_t>(0.22f * kRate);
    std::vector<float> out(n);
    Svf bp;
    bp.Set(2500.0f, 0.8f);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float tone = std::sin(kTau * 185.0f * t) * std::exp(-t * 25.0f);
        const float noise = bp.Band(rng.White()) * std::exp(-t * 16.0f);
        out[i] = 0.5f * tone + 0.9f * noise;
    }
    return out;
}

std::vector<float> Hat(Noise& rng, float length) {
    const size_t n = static_cast<size_t>(length * kRate);
    std::vector<float> out(n);
    Svf hp;
    hp.Set(7000.0f, 0.7f);
    // Tied to the length, so a hat of any length has decayed to e^-3, about 5%, where its buffer
    // ends.
    const float decay = 3.0f / length;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] = hp.High(rng.White()) * std::exp(-t * decay);
    }
    return out;
}

void RenderSong(const Song& song, const std::string& outDir) {
    Timeline tl;
    tl.samplesPerStep = 60.0 / song.bpm / 4.0 * kRate;
    const int steps = song.bars * 16;
    // Rounded once from the exact step length, so no error builds up over the loop. At 126 bpm, 16
    // bars are 256 steps of 0.119 s, about 30.5 s.
    tl.total = static_cast<size_t>(std::lround(steps * tl.samplesPerStep));
    const float stepSeconds = static_cast<float>(tl.samplesPerStep / kRate);
    const float barSeconds = stepSeconds * 16;

    // One buffer per part, each the length of the loop, so that the echo can be put on the
    // arpeggio and lead alone.
    std::vector<float> drums(tl.total), bass(tl.total), pad(tl.total), arp(tl.total), lead(tl.total);
    Noise rng(song.seed);
    // The kick has no random part, so one rendering serves every hit.
    const auto kick = Kick();

    for (int bar = 0; bar < song.bars; ++bar) {
        const auto& chord = song.chords[static_cast<size_t>(bar) % song.chords.size()];
        const int first = bar * 16;
        const bool lastBar = bar == song.bars - 1;

        // Pad: the chord held for the bar, voiced around middle C.
        for (int note : chord)
            MixInto(pad, PadNote(note, barSeconds, song.padCutoff), tl.At(first, 0), 0.16f);

        // Bass: eighth notes on the root with octave and fifth moves.
        static const int kPatterns[3][8] = {
            {0, 0, 12, 0, 0, 7, 12, 7}, {0, -1, 0, 12, -1, 0, 7, 0}, {0, 0, 0, 0, 12, 12, 7, 7}};
        for (int e = 0; e < 8; ++e) {
            const int offset = kPatterns[song.bassPattern][e];
            // A negative offset marks a rest. The others are semitones above the root taken two
            // octaves down: for a root of 57, offset 12 plays 45.
            if (offset < 0) continue;
            MixInto(bass, BassNote(chord[0] - 24 + offset, stepSeconds * 1.7f),
                    tl.At(first + 2 * e, song.swing), 0.55f);
        }

        // Arpeggio: chord tones climbing over two octaves in sixteenths.
        for (int s = 0; s < 16; ++s) {
            const size_t k = static_cast<size_t>(s) % (chord.size() * 2);
            // k walks the chord twice, the second time an octave higher, and starts again with
            // each bar. For the chord 57, 60, 64, step 4 gives k = 4, so 60 + 24 = 84.
            const int note = chord[k % chord.size()] + 12 * static_cast<int>(1 + k / chord.size());
            MixInto(arp, PluckNote(note, stepSeconds * 1.6f, 0.5f), tl.At(first + s, song.swing), 0.10f);
        }

        // Drums.
        for (int s = 0; s < 16; ++s) {
            const size_t at = tl.At(first + s, song.swing);
            // Either a kick on each beat, or a broken pattern on steps 0, 6 and 10.
            const bool kickHere = song.fourOnFloor ? (s % 4 == 0) : (s == 0 || s == 6 || s == 10);
            if (kickHere) MixInto(drums, kick, at, 0.9f);
            if (s == 4 || s == 12) MixInto(drums, Snare(rng), at, 0.55f);
            // A fill on the last three steps of the loop, at gains 0.30, 0.38 and 0.46, leads back
            // into the first bar.
            if (lastBar && s >= 13) MixInto(drums, Snare(rng), at, 0.3f + 0.08f * (s - 13));
            if (s % 2 == 0)
                MixInto(drums, Hat(rng, s % 4 == 2 ? 0.18f : 0.05f), at, s % 4 == 2 ? 0.16f : 0.22f);
            else
                MixInto(drums, Hat(rng, 0.04f), at, 0.08f);
        }
    }

    // Lead: a two-bar phrase drawn from the chord tones, heard in the second half of the loop.
    Noise melody(song.seed * 7919u + 13u);
    for (int bar = song.bars / 2; bar < song.bars; ++bar) {
        const auto& chord = song.chords[static_cast<size_t>(bar) % song.chords.size()];
        // Even bars start from a fresh copy of melody, which is never advanced itself, so they
        // repeat the same rhythm and chord positions over their own chords. Odd bars are seeded by
        // bar number and vary.
        Noise phrase = (bar % 2 == 0) ? melody : Noise(song.seed * 31u + static_cast<uint32_t>(bar));
        for (int e = 0; e < 8; ++e) {
            if (phrase.Uniform() < 0.3f) continue;
            const int note = chord[static_cast<size_t>(phrase.Below(static_cast<int>(chord.size())))] + 12;
            const int length = 1 + phrase.Below(2);
            // Held for 90% of its one or two eighths, which parts it from the next note. The start
            // step is even, so swing leaves the lead on the straight grid, as it does the bass.
            MixInto(lead, LeadNote(note, stepSeconds * 2.0f * static_cast<float>(length) * 0.9f),
                    tl.At(bar * 16 + 2 * e, song.swing), 0.2f);
            // Skips the second eighth of a long note, so that lead notes do not start on top of
            // each other.
            e += length - 1;
        }
    }

    // Three sixteenths, so the repeats fall between the beats; about 0.36 s at 126 bpm.
    const size_t echo = static_cast<size_t>(std::lround(tl.samplesPerStep * 3));
    CircularEcho(arp, echo, 0.35f, 0.5f);
    CircularEcho(lead, echo, 0.3f, 0.4f);

    std::vector<float> mix(tl.total);
    for (size_t i = 0; i < tl.total; ++i) {
        const float v = drums[i] + bass[i] + pad[i] + arp[i] + lead[i];
        // tanh rounds off the peaks where the parts add up and keeps each sample within -1 to 1.
        // Normalise comes after it, so the final level is set on the limited mix.
        mix[i] = std::tanh(v * 1.1f);
    }
    Normalise(mix, 0.89f);
    WriteOutput(outDir, song.path, mix);
}

}  // namespace

// Bar counts are multiples of the four chords, so each progression is complete where the loop
// joins. Reordering a chord's notes changes the bass, which takes the first as its root.
void GenerateMusic(const std::string& outDir) {
    // Chords as MIDI notes (60 = middle C).
    const std::vector<int> Am{57, 60, 64}, F{53, 57, 60}, C{48, 52, 55}, G{55, 59, 62};
    const std::vector<int> Dmaj7{50, 54, 57, 61}, Bm7{47, 50, 54, 57}, Em7{52, 55, 59, 62},
        A7{45, 49, 52, 55};
    const std::vector<int> Em{52, 55, 59}, Cmaj{48, 52, 55}, D{50, 54, 57}, Bm{47, 50, 54};

    RenderSong({"Music/Track01.wav", 126, 16, {Am, F, C, G}, 101, true, 1600, 0, 0}, outDir);
    // The only one with swing and the broken kick; its 12 bars go through the chords three times
    // in about 29 s.
    RenderSong({"Music/Track02.wav", 98, 12, {Dmaj7, Bm7, Em7, A7}, 202, false, 1100, 1, 0.18f}, outDir);
    RenderSong({"Music/Track03.wav", 138, 16, {Em, Cmaj, D, Bm}, 303, true, 2000, 2, 0}, outDir);
}

}  // namespace genassets
