/*
 * Plays clips through OpenAL, one source per voice. The device and its voices share a Context that
 * owns the OpenAL handles and the uploaded buffers, so the output stays open until the last of
 * them is gone. SetClip() asks the Context for a buffer, which is uploaded once and then shared
 * between voices. When no source can be had, CreateVoice() returns a silent voice instead, and
 * callers need not know the difference. Positions and directions have Z negated on their way to
 * OpenAL.
 */
#include "platform/audio/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/audio/SilentAudioDevice.h"
#include "platform/engine/Log.h"

namespace chicane {

// Held by shared_ptr from the device and from each OpenAL voice, which is what lets a voice
// outlive its device.
struct OpenAlAudioDevice::Context {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    float masterGain = 1.0f;
    struct Buffer {
        // Weak, so that the cache does not itself keep a clip in memory.
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers;
    // Voices that could not get an OpenAL source (the device's source limit) keep time silently.
    SilentAudioDevice overflow;
    bool overflowLogged = false;

    ~Context() {
        alcMakeContextCurrent(context);
        for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        // The context goes before the device, since OpenAL will not close a device that still has
        // one.
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }

    // The buffer holding `clip`, uploaded on first use. Buffers of clips nobody holds any more are freed
    // here: a voice keeps its clip alive, so no source can still be using them.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        // The sweep must come before the lookup. The map is keyed by address, and a new clip could
        // be allocated where a dead one was and be given the old sound.
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
        auto found = buffers.find(clip.get());
        if (found != buffers.end()) return found->second.id;
        ALuint id = 0;
        // Clears any earlier error, so that the check below speaks only for this upload.
        alGetError();
        alGenBuffers(1, &id);
        const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(id, format, clip->samples().data(),
                     static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning("Audio: could not upload " + clip->name() + " to the sound device");
            alDeleteBuffers(1, &id);
            // Zero means no buffer, so the source has nothing to play. The failure is not cached;
            // the next SetClip with this clip tries again.
            return 0;
        }
        buffers[clip.get()] = {clip, id};
        return id;
    }
};

namespace {

class OpenAlVoice : public AudioVoice {
public:
    OpenAlVoice(std::shared_ptr<OpenAlAudioDevice::Context> context, ALuint source)
        : context_(std::move(context)), source_(source) {
        // A new voice is flat: a position of zero relative to the listener places it at the
        // listener.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0, 0, 0);
        alSourcef(source_, AL_REFERENCE_DISTANCE, 5.0f);
        alSourcef(source_, AL_MAX_DISTANCE, 500.0f);
    }
    ~OpenAlVoice() override {
        // The source is deleted in the body, while the members still hold the clip and the
        // context; letting go of the context first could close the device under it.
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
    }

    void SetClip(std::shared_ptr<const AudioClip> clip) override {
        alSourceStop(source_);
        // OpenAL refuses to change the buffer of a playing or paused source, hence the stop.
        // Detaching comes before the old clip is released, because BufferFor may then delete its
        // buffer, and OpenAL refuses that while a source uses it.
        alSourcei(source_, AL_BUFFER, 0);
        clip_ = std::move(clip);
        const ALuint buffer = clip_ ? context_->BufferFor(clip_) : 0;
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
        alSourceRewind(source_);
    }
    const std::shared_ptr<const AudioClip>& clip() const override { return clip_; }
    void Play() override {
        // OpenAL resumes a paused source here and restarts one that is already playing.
        if (clip_) alSourcePlay(source_);
    }
    void Pause() override {
        if (State() == AL_PLAYING) alSourcePause(source_);
    }
    void Stop() override {
        alSourceStop(source_);
        alSourceRewind(source_);
    }
    bool IsPlaying() override { return State() == AL_PLAYING; }
    bool IsPaused() override { return State() == AL_PAUSED; }
    float Time() override {
        ALfloat seconds = 0;
        alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    void SetTime(float seconds) override {
        if (!clip_) return;
        alSourcef(source_, AL_SEC_OFFSET, std::clamp(seconds, 0.0f, clip_->length()));
    }
    void SetLooping(bool loop) override { alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }
    void SetGain(float gain) override { alSourcef(source_, AL_GAIN, std::max(0.0f, gain)); }
    void SetPitch(float pitch) override {
        alSourcef(source_, AL_PITCH, std::clamp(pitch, kMinPitch, kMaxPitch));
    }
    void SetSpatial(bool spatial) override {
        spatial_ = spatial;
        alSourcei(source_, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
        if (spatial) {
            // Uses the last position given, even if it arrived while the voice was flat.
            alSource3f(source_, AL_POSITION, position_.x, position_.y, -position_.z);
        } else {
            alSource3f(source_, AL_POSITION, 0, 0, 0);
        }
    }
    void SetPosition(Vector3 position) override {
        // Remembered for a flat voice too, but not sent, as it would move the sound away from the
        // listener.
        position_ = position;
        if (spatial_) alSource3f(source_, AL_POSITION, position.x, position.y, -position.z);
    }
    void SetDistances(float reference, float maximum) override {
        // Keeps the range valid for the clamped distance model: the reference is at least 0.01 and
        // the maximum no smaller than it, so 5 and 2 become 5 and 5.
        const float ref = std::max(0.01f, reference);
        alSourcef(source_, AL_REFERENCE_DISTANCE, ref);
        alSourcef(source_, AL_MAX_DISTANCE, std::max(ref, maximum));
    }
    float AudibleGain() override {
        ALfloat gain = 0, listener = 0;
        alGetSourcef(source_, AL_GAIN, &gain);
        alGetListenerf(AL_GAIN, &listener);
        // With a gain of 0.5 and a master gain of 0.8 this is 0.4.
        return gain * listener;
    }

private:
    ALint State() const {
        // If the query fails, this default makes the voice count as neither playing nor paused.
        ALint state = AL_INITIAL;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state;
    }

    // Declared first and so destroyed last, after the clip.
    std::shared_ptr<OpenAlAudioDevice::Context> context_;
    std::shared_ptr<const AudioClip> clip_;
    ALuint source_ = 0;
    Vector3 position_;
    bool spatial_ = false;
};

}  // namespace

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(std::string* error) {
    // OpenAL Soft prints its own errors when no device is there; the game says it once in its log.
    if (!std::getenv("ALSOFT_LOGLEVEL")) setenv("ALSOFT_LOGLEVEL", "0", 0);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (error) *error = "the default output would not open";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Whatever was opened is released here, so a failed Open leaves the caller nothing to clean
    // up.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (error) *error = "the sound device refused a playback context";
        return nullptr;
    }
    // From here on the Context owns both handles and its destructor closes them.
    auto shared = std::make_shared<Context>();
    shared->device = device;
    shared->context = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    shared->name = name ? name : "OpenAL";
    // Gain is reference divided by distance: with a reference of 5 m, a source 10 m away plays at
    // half. Distances below the reference or above the maximum count as that limit.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListenerf(AL_GAIN, 1.0f);
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::move(shared)));
}

OpenAlAudioDevice::OpenAlAudioDevice(std::shared_ptr<Context> context) : context_(std::move(context)) {}
OpenAlAudioDevice::~OpenAlAudioDevice() = default;

std::unique_ptr<AudioVoice> OpenAlAudioDevice::CreateVoice() {
    // A stale error would otherwise be mistaken for a lack of sources below.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        if (!context_->overflowLogged) {
            Log::Warning("Audio: the sound device has no free voices; further sounds play silently");
            context_->overflowLogged = true;
        }
        // This voice stays silent for its whole life, even if a source becomes free later, but its
        // play position still advances.
        return context_->overflow.CreateVoice();
    }
    return std::make_unique<OpenAlVoice>(context_, source);
}

void OpenAlAudioDevice::SetMasterGain(float gain) {
    context_->masterGain = std::clamp(gain, 0.0f, 1.0f);
    // Overflow voices work out their audible gain from their own device, so it needs the same
    // value.
    context_->overflow.SetMasterGain(context_->masterGain);
    alListenerf(AL_GAIN, context_->masterGain);
}
float OpenAlAudioDevice::MasterGain() const { return context_->masterGain; }

void OpenAlAudioDevice::SetListener(Vector3 position, Quaternion rotation) {
    const Vector3 forward = rotation * Vector3::Forward();
    const Vector3 up = rotation * Vector3::Up();
    // OpenAL looks down -Z in a right-handed frame; the game's frame is left-handed (+Z forward), so
    // positions and directions are mirrored in Z on the way in.
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    // OpenAL expects the forward vector first, then up. An unrotated listener's forward (0, 0, 1)
    // becomes (0, 0, -1).
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

std::string OpenAlAudioDevice::Name() const { return context_->name; }

}  // namespace chicane
