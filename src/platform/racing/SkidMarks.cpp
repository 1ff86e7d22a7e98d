/*
 * Turns wheel contact reports into a queue of quads and draws them all as one mesh. Track compares
 * a report with the wheel's stored edge and appends a segment once the wheel has moved far enough.
 * LateUpdate drops expired segments and calls BuildMesh when the queue has changed or the fade is
 * due a refresh. Awake has to run before that, as it supplies mesh_. Wheel numbers index wheels_,
 * which never shrinks, so they stay valid.
 */
#include "platform/racing/SkidMarks.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/racing/ParticleEffect.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace chicane {

CHICANE_COMPONENT(SkidMarks) {
    c.Field("fadeTime", &SkidMarks::fadeTime)
        .Field("maxSegments", &SkidMarks::maxSegments)
        .Field("segmentLength", &SkidMarks::segmentLength)
        .Field("color", &SkidMarks::color);
}

void SkidMarks::Awake() {
    ParticleEffect::FrameMesh drawn = ParticleEffect::AttachFrameMesh(*gameObject(), "SkidMarks", "SkidMarks");
    renderer_ = drawn.renderer;
    mesh_ = drawn.mesh;
}

SkidMarks* SkidMarks::ForScene() {
    if (SkidMarks* marks = FindObjectOfType<SkidMarks>()) return marks;
    SceneObject* o = CreateObject("Skid Marks");
    return o ? o->AddComponent<SkidMarks>() : nullptr;
}

int SkidMarks::AddWheels(int count) {
    int first = static_cast<int>(wheels_.size());
    wheels_.resize(wheels_.size() + static_cast<size_t>(std::max(0, count)));
    return first;
}

void SkidMarks::Track(int wheel, bool sliding, Vector3 contact, Vector3 across, float width, float strength) {
    if (wheel < 0 || wheel >= static_cast<int>(wheels_.size())) return;
    if (!std::isfinite(contact.x) || !std::isfinite(contact.y) || !std::isfinite(contact.z)) return;
    Wheel& w = wheels_[static_cast<size_t>(wheel)];
    Vector3 half = across.Normalized() * (std::clamp(width, 0.05f, 1.0f) * 0.5f);
    Vector3 lift = Vector3::Up() * 0.02f;
    Vector3 left = contact - half + lift, right = contact + half + lift;
    if (!sliding) {
        w.sliding = false;
        return;
    }
    // The first sliding report only stores an edge; a quad needs a second one.
    if (!w.sliding) {
        w = {true, contact, left, right};
        return;
    }
    float moved = Distance(contact, w.last);
    // Keeps the stored edge, so short moves add up: at 0.15 a report and a length of 0.4, the
    // third lays a 0.45 quad.
    if (moved < segmentLength) return;
    if (moved < 5.0f) {  // further: the car was put elsewhere, the mark starts afresh
        segments_.push_back({w.lastLeft, w.lastRight, left, right, Clamp01(strength), Time::time()});
        while (static_cast<int>(segments_.size()) > std::max(1, maxSegments)) segments_.pop_front();
        dirty_ = true;
    }
    w.last = contact, w.lastLeft = left, w.lastRight = right;
}

void SkidMarks::LateUpdate() {
    const float now = Time::time();
    // Segments are appended in time order, so the front is the oldest and the loop can stop at the
    // first unexpired one.
    while (!segments_.empty() && now - segments_.front().born > fadeTime) {
        segments_.pop_front();
        dirty_ = true;
    }
    // Fading needs no new mesh every frame: a few steps a second are smooth enough.
    if (dirty_ || (!segments_.empty() && now - builtAt_ > 0.5f)) BuildMesh(now);
}

void SkidMarks::BuildMesh(float now) {
    dirty_ = false;
    builtAt_ = now;
    std::vector<Vector3> pos, nrm;
    std::vector<Color32> col;
    std::vector<uint32_t> idx;
    pos.reserve(segments_.size() * 4);
    for (const Segment& s : segments_) {
        // At age 5 of 20 the fade is 0.75; with strength 0.8 and colour alpha 0.7, the mark's
        // alpha is 0.42. The 0.01 floor avoids dividing by zero.
        float fade = 1.0f - Clamp01((now - s.born) / std::max(fadeTime, 0.01f));
        Color c = color;
        c.a *= s.strength * fade;
        uint32_t base = static_cast<uint32_t>(pos.size());
        // Goes round the quad's outline, so the two triangles below share the a0 to b1 diagonal.
        for (Vector3 p : {s.a0, s.a1, s.b1, s.b0}) {
            pos.push_back(p);
            nrm.push_back(Vector3::Up());
            col.push_back(Color32::FromColor(c));
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh_->Clear();
    mesh_->SetVertices(std::move(pos));
    mesh_->SetNormals(std::move(nrm));
    mesh_->SetColors(std::move(col));
    mesh_->SetTriangles(std::move(idx));
}

}  // namespace chicane
