/*
 * Simulates short-lived billboard particles on the CPU and rebuilds one mesh from them for
 * drawing. Awake sets up the random sequence and the mesh, and Play opens emission; Update then
 * spawns, moves and expires particles, and LateUpdate turns the survivors into quads through
 * BuildMesh. Positions and velocities are kept in world space and converted to the object's space
 * only when the mesh is built. The particle list links the two halves, and spawning stops while it
 * holds maxParticles entries.
 */
#include "platform/racing/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Shader.h"

namespace chicane {

CHICANE_COMPONENT(ParticleEffect) {
    c.Field("playOnAwake", &ParticleEffect::playOnAwake)
        .Field("looping", &ParticleEffect::looping)
        .Field("duration", &ParticleEffect::duration)
        .Field("rate", &ParticleEffect::rate)
        .Field("burst", &ParticleEffect::burst)
        .Field("lifetime", &ParticleEffect::lifetime)
        .Field("speed", &ParticleEffect::speed)
        .Field("spread", &ParticleEffect::spread)
        .Field("startSize", &ParticleEffect::startSize)
        .Field("endSize", &ParticleEffect::endSize)
        .Field("startColor", &ParticleEffect::startColor)
        .Field("endColor", &ParticleEffect::endColor)
        .Field("acceleration", &ParticleEffect::acceleration)
        .Field("drag", &ParticleEffect::drag)
        .Field("maxParticles", &ParticleEffect::maxParticles);
}

void ParticleEffect::Awake() {
    // Each effect's sequence differs but repeats from run to run.
    static uint32_t effects = 0;
    // Unsigned arithmetic wraps, so a large count is harmless. For the first effect the product is
    // 0x9e3779b1, which turns the initial 0x9e3779b9 into 8. This must come before Play, whose
    // burst already draws from the sequence.
    rng_ ^= ++effects * 2654435761u;
    FrameMesh drawn = AttachFrameMesh(*gameObject(), "Particle", "Particles");
    renderer_ = drawn.renderer;
    mesh_ = drawn.mesh;
    // Soft round puffs, not squares: each quad shows a disc fading out to its edge.
    if (drawn.created) drawn.created->SetMainTexture(ProceduralTextures::Puff());
    if (playOnAwake) Play();
}

// A renderer that already has materials keeps them, and created stays null, so the caller knows
// not to change a material it did not make.
ParticleEffect::FrameMesh ParticleEffect::AttachFrameMesh(SceneObject& object, const char* materialName,
                                                          const char* meshName) {
    FrameMesh out;
    out.renderer = object.GetComponent<MeshRenderer>();
    if (!out.renderer) out.renderer = object.AddComponent<MeshRenderer>();
    out.renderer->castShadows = false;
    if (out.renderer->sharedMaterials.empty()) {
        auto shader = Shader::Find("Particle");
        auto material = std::make_shared<Material>(shader ? shader : Shader::Find("unlit"));
        material->name = materialName;
        // A borrowed pointer: the local shared pointer ends with this block, so it is valid only
        // while the renderer keeps the material.
        out.created = material.get();
        out.renderer->SetMaterial(material);
    }
    out.mesh = std::make_shared<Mesh>();
    out.mesh->name = meshName;
    out.renderer->mesh = out.mesh;
    return out;
}

// Steps a linear congruential generator modulo 2^32 and keeps the upper 24 bits, which a float
// holds exactly. The result is therefore at least 0 and always below 1.
float ParticleEffect::Random01() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Restarts the emission clock and drops any fractional particle owed. Particles still alive from
// an earlier play stay and count towards maxParticles.
void ParticleEffect::Play() {
    emitting_ = true;
    emitTime_ = 0;
    emitDebt_ = 0;
    if (burst > 0) Emit(burst);
}

void ParticleEffect::Stop() { emitting_ = false; }

void ParticleEffect::Emit(int count) { EmitAt(count, transform().position()); }

void ParticleEffect::EmitAt(int count, Vector3 at, Vector3 baseVelocity) {
    // Particles beyond the cap are dropped, not queued: with 90 alive and a cap of 96, a request
    // for 10 adds 6.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i)
        Spawn(at, baseVelocity);
}

void ParticleEffect::Spawn(Vector3 at, Vector3 baseVelocity) {
    // Braced initialisers are evaluated left to right, so the draws are taken in a fixed order;
    // reordering them changes the sequence's outcome.
    Vector3 random{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
    Vector3 dir =
        (transform().up() * (1.0f - Clamp01(spread)) + random.Normalized() * Clamp01(spread)).Normalized();
    // The speed factor runs from 0.7 to just under 1.3, so particles born together do not move as
    // a shell. The last value is a starting turn of up to about a full circle.
    particles_.push_back({at, baseVelocity + dir * speed * (0.7f + 0.6f * Random01()), 0.0f, Random01() * 6.28f});
}

bool ParticleEffect::IsAlive(bool withChildren) const {
    if (emitting_ || !particles_.empty()) return true;
    if (!withChildren) return false;
    // The search can return this effect too, which was already checked above, so it is skipped.
    for (auto* e : gameObject()->GetComponentsInChildren<ParticleEffect>())
        if (e != this && (e->emitting_ || !e->particles_.empty())) return true;
    return false;
}

void ParticleEffect::Update() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    if (emitting_) {
        emitTime_ += dt;
        emitDebt_ += rate * dt;
        // Only whole particles are spawned and the fraction carries over. At a rate of 30 and a
        // step of 1/60 s the debt grows by 0.5, giving one particle every second frame whatever
        // the frame rate's rounding.
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        if (n > 0) Emit(n);
        if (emitTime_ >= duration) {
            // A loop restarts only the clock; the burst belongs to Play and is not repeated.
            if (looping)
                emitTime_ = 0;
            else
                emitting_ = false;
        }
    }
    // Clamped at 0 so that a long frame stops a particle instead of reversing it. With drag 1.5
    // and a step of 0.02 s, 0.97 of the velocity is kept.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity * keep + acceleration * dt;
        p.position += p.velocity * dt;
    }
    // Runs after ageing, so no particle that has reached its lifetime gets to BuildMesh from this
    // update.
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
}

void ParticleEffect::LateUpdate() {
    // When the last particle dies meshEmpty_ is still false, so one more build runs to clear the
    // old quads; after that, idle frames cost nothing.
    if (particles_.empty() && meshEmpty_) return;
    // Nothing is drawn without a camera: the mesh waits until one looks.
    if (!Camera::main()) return;
    BuildMesh();
}

void ParticleEffect::BuildMesh() {
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<Color32> col;
    std::vector<uint32_t> idx;
    const size_t n = particles_.size();
    pos.reserve(n * 4);
    col.reserve(n * 4);
    nrm.reserve(n * 4);
    uv.reserve(n * 4);
    idx.reserve(n * 6);
    Camera* cam = Camera::main();
    const Vector3 eye = cam ? cam->transform().position() : Vector3{};
    // The vertices are stored relative to the object, so world positions go through the inverse of
    // its current matrix. This cancels the object's own movement and leaves the particles where
    // they are in the world.
    const Matrix4 toLocal = transform().localToWorldMatrix().Inverse();
    for (const Particle& p : particles_) {
        // Share of life used, from 0 to 1; the test avoids dividing by a zero lifetime. Halfway,
        // sizes 0.3 and 1.0 give 0.65 across, so half is 0.325.
        float k = lifetime > 0 ? Clamp01(p.age / lifetime) : 1.0f;
        float half = 0.5f * LerpF(startSize, endSize, k);
        Vector3 toCam = cam ? (eye - p.position).Normalized() : Vector3::Up();
        Vector3 right = Cross(Vector3::Up(), toCam).Normalized();
        // Looking straight up or down makes the cross product vanish, leaving no usable sideways
        // axis, so a fixed one is taken.
        if (right.SqrLength() < 0.5f) right = Vector3::Right();
        Vector3 up = Cross(toCam, right);
        // Each puff turns a little as it ages, so a trail of them does not repeat one picture.
        float spin = (p.spin + p.age * 0.6f);
        // Turns the quad within its own plane: r2 mixes the two axes and u2 is rebuilt at right
        // angles to it, so the quad still faces the camera.
        Vector3 r2 = right * std::cos(spin) + up * std::sin(spin), u2 = Cross(toCam, r2);
        right = r2, up = u2;
        Color c{LerpF(startColor.r, endColor.r, k), LerpF(startColor.g, endColor.g, k),
                LerpF(startColor.b, endColor.b, k), LerpF(startColor.a, endColor.a, k)};
        uint32_t base = static_cast<uint32_t>(pos.size());
        for (Vector3 corner : {right * -half + up * -half, right * half + up * -half,
                               right * half + up * half, right * -half + up * half}) {
            pos.push_back(toLocal.MultiplyPoint(p.position + corner));
            nrm.push_back(toLocal.MultiplyVector(toCam).Normalized());
            col.push_back(Color32::FromColor(c));
        }
        uv.insert(uv.end(), {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}});
        // Wound to face the camera.
        for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) idx.push_back(base + i);
    }
    mesh_->Clear();
    mesh_->SetVertices(std::move(pos));
    mesh_->SetNormals(std::move(nrm));
    mesh_->SetUVs(std::move(uv));
    mesh_->SetColors(std::move(col));
    mesh_->SetTriangles(std::move(idx));
    meshEmpty_ = particles_.empty();
}

}  // namespace chicane
