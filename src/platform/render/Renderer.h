#pragma once
// Draws a list of meshes as one camera sees them: an optional shadow pass for the sun, the sky (a gradient
// with the sun) as the background, the opaque meshes sorted to keep state changes few, then transparent
// meshes back to front. Lighting, fog and shadows come from the Environment and the current quality level. The
// draw path makes no allocations once its lists have grown to the scene's size.
#include <memory>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Environment.h"
#include "platform/render/RenderView.h"

namespace chicane {

class Material;
class Mesh;
class RenderImage;
class Shader;
class ShaderProgram;

struct RenderItem {
    Mesh* mesh = nullptr;
    int submesh = 0;
    Material* material = nullptr;
    Matrix4 localToWorld;
    bool castShadows = true;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws `items` seen from `view` into `target` (the screen image when null), which should have a depth
    // buffer. Meshes and materials must stay alive for the call. Headless it only counts what it would
    // draw (no GL calls).
    void Render(const RenderView& view, const Environment& env, const std::vector<RenderItem>& items,
                RenderImage* target);

    struct Stats {
        int items = 0;         // given
        int visible = 0;       // survived culling
        int drawCalls = 0;     // main pass
        int shadowCasters = 0; // drawn into the shadow map
    };
    const Stats& lastStats() const { return stats_; }

    // Parts whose bounds are smaller on screen than this (radius, pixels of the target) are not drawn.
    static constexpr float kMinPixelRadius = 1.0f;

private:
    struct Visible {
        const RenderItem* item;
        Shader* shader;
        ShaderProgram* program;
        int queue;
        float distance;
    };
    void SetCameraGlobals(const RenderView& view, const Environment& env, const Matrix4& viewProj, float far);
    bool RenderShadows(const RenderView& view, const Environment& env, const std::vector<RenderItem>& items,
                       float aspect);
    // With `describe`, each draw not described before is set up and handed to ShaderWarmup instead of
    // drawn (no draw, no counts).
    void DrawList(Visible* begin, Visible* end, bool describe = false);
    void DrawSky(bool describe = false);
    // Describes the frame's draws (in drawing order, after every item not in view) to ShaderWarmup, so
    // its helper compiles them while this thread draws.
    void DescribeDraws(const std::vector<RenderItem>& items, Visible* split, const RenderImage* target, bool sky);

    std::vector<Visible> visible_, unseen_;
    // Program, material (0 for the sky's) and target of every draw described to ShaderWarmup, with
    // whether shadows were on, and its ticket until the draw is made (then 0).
    using DrawKey = std::tuple<const ShaderProgram*, uint64_t, const RenderImage*, bool>;
    std::map<DrawKey, uint64_t> described_;
    int unclaimed_ = 0;
    bool claimable_ = true;
    size_t describedItems_ = 0;  // items and target when the items out of view were last described
    const RenderImage* describedTarget_ = nullptr;
    // Describes the bound draw (`describe`) or, before making it, claims its description's replay.
    void DescribeOrClaim(const ShaderProgram& program, uint64_t material, bool describe);
    bool shadowsOn_ = false;
    const RenderImage* target_ = nullptr;
    Stats stats_;
    std::shared_ptr<Shader> sky_, sun_, shadowCaster_;
    std::shared_ptr<Mesh> dome_, sunQuad_;
    unsigned shadowTex_ = 0, shadowFbo_ = 0;
    int shadowSize_ = 0;
    bool shadowSoft_ = false;
    uint64_t generation_ = 0;
};

}  // namespace chicane
