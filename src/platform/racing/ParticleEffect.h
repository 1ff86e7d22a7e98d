#pragma once
// A small particle effect: puffs (tyre smoke, dust) or sparks that leave the object, drift, grow and
// fade out, drawn as soft round puffs. Particles live in world space (they stay behind a moving car) and are drawn as quads facing
// the main camera by a MeshRenderer on the same object, added when missing. The effect draws from a
// random sequence of its own, never the game's random source, so effects do not change a race.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace chicane {

class Material;
class Mesh;
class MeshRenderer;

class ParticleEffect : public Component {
public:
    bool playOnAwake = false;
    bool looping = false;    // emission restarts after each `duration`
    float duration = 1.0f;   // seconds of emission per play
    float rate = 0.0f;       // particles per second while emitting
    int burst = 0;           // particles emitted at once when played
    float lifetime = 1.0f;   // seconds a particle lives
    float speed = 2.0f;      // m/s at birth, along the object's up axis...
    float spread = 0.5f;     // ...turned away from it: 0 straight, 1 any direction
    float startSize = 0.3f;  // metres across
    float endSize = 1.0f;
    Color startColor{0.85f, 0.85f, 0.85f, 0.6f};
    Color endColor{0.85f, 0.85f, 0.85f, 0.0f};
    Vector3 acceleration{0.0f, 0.5f, 0.0f};  // m/s^2 (smoke rises, sparks fall)
    float drag = 1.5f;                       // 1/s: share of velocity lost per second
    int maxParticles = 96;

    // Starts emitting for `duration` seconds (and emits the burst).
    void Play();
    // Stops emitting; living particles fade out.
    void Stop();
    // Emits particles at the object's position, or at a world point with a velocity added.
    void Emit(int count);
    void EmitAt(int count, Vector3 worldPosition, Vector3 baseVelocity = {});
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // True while this effect still emits or has particles; with children, also while any effect on the
    // objects below it does.
    bool IsAlive(bool withChildren = true) const;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Gives `object` what draws a mesh rebuilt every frame (particles, skid marks): its MeshRenderer (added
    // when missing), shadowless, with a "Particle" material named `materialName` unless it has one, and a
    // new mesh named `meshName`. `created` is the material made here, or null when one was set already.
    struct FrameMesh {
        MeshRenderer* renderer = nullptr;
        std::shared_ptr<Mesh> mesh;
        Material* created = nullptr;
    };
    static FrameMesh AttachFrameMesh(SceneObject& object, const char* materialName, const char* meshName);

private:
    struct Particle {
        Vector3 position, velocity;
        float age = 0;
        float spin = 0;  // radians the puff's picture is turned
    };
    float Random01();
    void Spawn(Vector3 at, Vector3 baseVelocity);
    void BuildMesh();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float emitTime_ = 0;
    float emitDebt_ = 0;
    uint32_t rng_ = 0x9e3779b9u;
    std::shared_ptr<Mesh> mesh_;
    MeshRenderer* renderer_ = nullptr;
    bool meshEmpty_ = true;
};

}  // namespace chicane
