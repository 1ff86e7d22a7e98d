#pragma once
// The renderer's part of the engine frame (step 6): every enabled camera, in order of depth, renders the
// enabled mesh renderers and runs its screen effects, and the result reaches the screen. Every engine gets
// one at start-up. Headless the same steps run, with images that hold only their size and no drawing, so
// screen effects still see their OnRenderImage calls.
#include <set>
#include <tuple>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/RenderScaleController.h"
#include "platform/render/Renderer.h"

namespace chicane {

class Camera;
class Component;
class RenderImage;

class RenderSystem : public EngineSubsystem {
public:
    void FrameBegin() override;
    void Render() override;
    void FrameEnd() override;

    Renderer& renderer() { return renderer_; }
    // The adaptive render scale. Off unless the window's frame loop turns it on; every frame it is given
    // the current level's range and the wall time since the previous frame began.
    static RenderScaleController& ScaleController();
    // Benchmarks: while set, cameras render without their screen effects (the image is stretched to the
    // screen as it is), so that the effects' cost can be measured in one run.
    static void SuppressScreenEffects(bool on);
    // Benchmarks: while set, a camera image that has no screen effects goes through one plain copy into
    // another image of its own size before it is stretched to the screen: the least any pass over the
    // whole image costs, to compare the effects' cost with.
    static void AddImageCopyPass(bool on);
    // Cameras rendered in the last frame.
    int camerasRendered() const { return camerasRendered_; }
    // Size of the last camera's image (the render-scaled size when it went through an off-screen image).
    int lastImageWidth() const { return lastW_; }
    int lastImageHeight() const { return lastH_; }

private:
    void RenderCamera(Camera& cam, const Environment& env);
    void CollectItems();

    Renderer renderer_;
    std::vector<Camera*> cameras_;
    std::vector<Component*> effects_;
    std::vector<RenderItem> items_;
    int camerasRendered_ = 0;
    int lastW_ = 0, lastH_ = 0;
    double lastFrameBegin_ = -1;
    // Chains whose closing copy was described to ShaderWarmup: destination, size, samples, whether the
    // copy reads an image of its own.
    std::set<std::tuple<const RenderImage*, int, int, int, bool>> describedCopies_;
};

}  // namespace chicane
