#pragma once
// The dark marks sliding tyres leave on the road, for every car of the scene at once (one draw): for
// each wheel a trail of short quads laid on the surface where it slid, darker the harder it slid,
// fading away over `fadeTime` seconds. The oldest marks make room for new ones beyond `maxSegments`.
// Drawn in world space by a MeshRenderer on the same object (the object should have no parent that
// moves).
#include <vector>
#include <deque>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace chicane {

class Mesh;
class MeshRenderer;

class SkidMarks : public Component {
public:
    float fadeTime = 20.0f;   // seconds a mark takes to fade away
    int maxSegments = 1500;   // marks kept at most, all wheels together
    float segmentLength = 0.4f;  // metres between the ends of one mark
    Color color{0.05f, 0.05f, 0.05f, 0.7f};

    // The scene's marks, made when there are none yet.
    static SkidMarks* ForScene();
    // Takes `count` new wheel numbers for a car; returns the first.
    int AddWheels(int count);
    // Reports where wheel `wheel` (a number from AddWheels) touches the road this frame, whether it is sliding there,
    // its axle direction (`across`), tyre width and how hard it slides (0..1). A sliding wheel lays
    // a mark from where it was at its last report.
    void Track(int wheel, bool sliding, Vector3 contact, Vector3 across, float width, float strength);
    int segmentCount() const { return static_cast<int>(segments_.size()); }

    void Awake() override;
    void LateUpdate() override;

private:
    struct Segment {
        Vector3 a0, a1, b0, b1;  // start (left, right) and end (left, right)
        float strength = 1;
        float born = 0;
    };
    void BuildMesh(float now);

    std::deque<Segment> segments_;
    struct Wheel {
        bool sliding = false;
        Vector3 last;
        Vector3 lastLeft, lastRight;
    };
    std::vector<Wheel> wheels_;
    std::shared_ptr<Mesh> mesh_;
    MeshRenderer* renderer_ = nullptr;
    bool dirty_ = false;
    float builtAt_ = -1;
};

}  // namespace chicane
