/*
 * Imitates playback without sound by working out play positions from a clock. Nothing runs in the
 * background: a voice catches up in Refresh(), which is called before time-dependent state is read
 * or changed. Voices share the clock and master gain with their device through shared_, so they go
 * on working after it is gone.
 */
#include "platform/audio/SilentAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"

namespace chicane {
namespace {

class SilentVoice : public AudioVoice {
public:
    explicit SilentVoice(std::shared_ptr<SilentAudioDevice::Shared> shared) : shared_(std::move(shared)) {}

    void SetClip(std::shared_ptr<const AudioClip> clip) override {
        Stop();
        clip_ = std::move(clip);
    }
    const std::shared_ptr<const AudioClip>& clip() const override { return clip_; }

    void Play() override {
        Refresh();
        if (!clip_) return;
        // Only a paused voice keeps its position; a playing or stopped one starts again from zero.
        if (!paused_) position_ = 0;
        playing_ = true;
        paused_ = false;
        lastClock_ = shared_->clock();
    }
    void Pause() override {
        // Counts the time up to now first; a clip that has already run out ends here and is not
        // marked as paused.
        Refresh();
        if (playing_) {
            playing_ = false;
            paused_ = true;
        }
    }
    void Stop() override {
        playing_ = paused_ = false;
        position_ = 0;
    }
    bool IsPlaying() override {
        Refresh();
        return playing_;
    }
    // No refresh is needed, since passing time alone never changes the paused state.
    bool IsPaused() override { return paused_; }
    float Time() override {
        Refresh();
        return static_cast<float>(position_);
    }
    void SetTime(float seconds) override {
        Refresh();
        if (!clip_) return;
        position_ = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(clip_->length()));
    }
    void SetLooping(bool loop) override {
        // Time already passed is judged by the old setting: a clip that ran out before looping was
        // turned on has ended.
        Refresh();
        looping_ = loop;
    }
    void SetGain(float gain) override { gain_ = std::max(0.0f, gain); }
    void SetPitch(float pitch) override {
        Refresh();  // time so far ran at the old pitch
        pitch_ = std::clamp(pitch, kMinPitch, kMaxPitch);
    }
    // Place and distance do not matter here, as AudibleGain is the level before distance.
    void SetSpatial(bool) override {}
    void SetPosition(Vector3) override {}
    void SetDistances(float, float) override {}
    float AudibleGain() override { return gain_ * shared_->masterGain; }

private:
    // Brings the play position up to the clock.
    void Refresh() {
        const double now = shared_->clock();
        const double elapsed = now - lastClock_;
        // Stored before the early return, so time spent paused or stopped is not added later.
        lastClock_ = now;
        // A clock that stands still or steps back leaves the position alone.
        if (!playing_ || elapsed <= 0 || !clip_) return;
        const double length = clip_->length();
        position_ += elapsed * pitch_;
        if (position_ < length) return;
        // A 2 s clip at pitch 1.5 reaches 3 after 2 s of clock time: looping, it wraps to 1;
        // otherwise it ends and rewinds. A clip of zero length ends even when looping, as fmod by
        // zero gives NaN.
        if (looping_ && length > 0) {
            position_ = std::fmod(position_, length);
        } else {
            playing_ = false;
            position_ = 0;
        }
    }

    std::shared_ptr<SilentAudioDevice::Shared> shared_;
    std::shared_ptr<const AudioClip> clip_;
    double position_ = 0;
    double lastClock_ = 0;
    float gain_ = 1.0f;
    float pitch_ = 1.0f;
    bool looping_ = false;
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace

SilentAudioDevice::SilentAudioDevice(Clock clock) : shared_(std::make_shared<Shared>()) {
    // Without a clock of the caller's own, unscaled engine time is used; calling an empty function
    // would throw.
    shared_->clock = clock ? std::move(clock) : Clock([] { return Time::state().unscaledTime; });
}

std::unique_ptr<AudioVoice> SilentAudioDevice::CreateVoice() {
    return std::make_unique<SilentVoice>(shared_);
}

void SilentAudioDevice::SetMasterGain(float gain) { shared_->masterGain = std::clamp(gain, 0.0f, 1.0f); }
float SilentAudioDevice::MasterGain() const { return shared_->masterGain; }
void SilentAudioDevice::SetListener(Vector3, Quaternion) {}

}  // namespace chicane
