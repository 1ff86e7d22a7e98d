#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/PassTimes.h"
#include "platform/render/PixelKernels.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderImage.h"
#include "platform/render/SceneEnvironment.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderWarmup.h"

namespace chicane {

namespace {
bool gEffectsSuppressed = false;
bool gImageCopyPass = false;
[[maybe_unused]] const bool kHooked = [] {
    Engine::AddStartupHook([](Engine& e) { e.Service<RenderSystem>(); });
    return true;
}();
[[maybe_unused]] const bool kReset = RegisterStaticReset([] {
    QualitySettings::Reset();
    QualitySettings::Changed().Clear();
    RenderSystem::ScaleController() = RenderScaleController();
    gEffectsSuppressed = false;
    gImageCopyPass = false;
    Shader::ResetGlobals();
});
}  // namespace

RenderScaleController& RenderSystem::ScaleController() {
    static RenderScaleController c;
    return c;
}

void RenderSystem::SuppressScreenEffects(bool on) { gEffectsSuppressed = on; }
void RenderSystem::AddImageCopyPass(bool on) { gImageCopyPass = on; }

void RenderSystem::FrameBegin() {
    RenderDevice::BeginFrame();
    const QualitySettings::Level& q = QualitySettings::Current();
    RenderScaleController& c = ScaleController();
    float most = std::clamp(q.renderScale, 0.25f, 1.0f);
    c.SetRange(q.minRenderScale > 0 ? std::clamp(q.minRenderScale, 0.25f, most) : most, most);
    double now = Time::realtimeSinceStartup();
    if (lastFrameBegin_ >= 0) c.AddFrame(now - lastFrameBegin_);
    lastFrameBegin_ = now;
}

void RenderSystem::FrameEnd() { RenderImage::CollectTemporaries(); }

void RenderSystem::Render() {
    PassTimes::End(PassTimes::kGame);
    RenderDevice::SetScreenSize(Screen::width(), Screen::height());
    camerasRendered_ = 0;
    cameras_.clear();
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cameras_.push_back(c);
    // By depth, equal depths in the order they were enabled. Insertion sort: stable without the
    // temporary buffer std::stable_sort allocates, and there are only a few cameras.
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j) std::swap(cameras_[j], cameras_[j - 1]);
    if (cameras_.empty()) {
        Graphics::Clear(nullptr, Color::Black());
        return;
    }
    if (RenderDevice::IsAvailable()) CollectItems();
    Environment env = SceneEnvironment::Current();
    for (size_t i = 0; i < cameras_.size(); ++i) {
        // A camera's effects may destroy or disable others; only those still enabled render.
        if (!cameras_[i]->isActiveAndEnabled()) continue;
        RenderCamera(*cameras_[i], env);
        ++camerasRendered_;
    }
    // The cameras' pictures go to a software renderer's threads now, while the GUI pass is still sent.
    if (RenderDevice::IsSoftware()) RenderDevice::Flush();
}

void RenderSystem::CollectItems() {
    items_.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->isActiveAndEnabled() || !r->mesh) continue;
        Matrix4 model = r->transform().localToWorldMatrix();
        int n = std::min(r->mesh->subMeshCount(), int(r->sharedMaterials.size()));
        for (int i = 0; i < n; ++i) {
            Material* m = r->sharedMaterials[size_t(i)].get();
            if (!m) continue;
            items_.push_back({r->mesh.get(), i, m, model, r->castShadows});
        }
    }
}

void RenderSystem::RenderCamera(Camera& cam, const Environment& env) {
    const QualitySettings::Level& q = QualitySettings::Current();
    RenderImage* final = cam.targetTexture ? cam.targetTexture.get() : &RenderDevice::ScreenImage();
    bool toScreen = final->IsScreen();
    Rect r = cam.rect;
    float rx = std::clamp(r.x, 0.0f, 1.0f), ry = std::clamp(r.y, 0.0f, 1.0f);
    float rw = std::clamp(r.width, 0.0f, 1.0f - rx), rh = std::clamp(r.height, 0.0f, 1.0f - ry);
    int px = int(std::lround(rx * final->width())), py = int(std::lround(ry * final->height()));
    int pw = std::max(1, int(std::lround(rw * final->width()))), ph = std::max(1, int(std::lround(rh * final->height())));
    bool partial = px != 0 || py != 0 || pw != final->width() || ph != final->height();

    cam.CollectScreenEffects(effects_);
    if (gEffectsSuppressed) effects_.clear();
    float scale = toScreen ? std::clamp(ScaleController().scale(), 0.25f, 1.0f) : 1.0f;
    int samples = toScreen ? q.antiAliasing : 1;
    int w = std::max(1, int(std::lround(pw * scale))), h = std::max(1, int(std::lround(ph * scale)));
    lastW_ = w;
    lastH_ = h;
    RenderView view = cam.View();
    const std::vector<RenderItem> none;
    const std::vector<RenderItem>& items = RenderDevice::IsAvailable() ? items_ : none;

    if (toScreen) final->SetTargetRect(px, py, pw, ph);
    bool copyPass = gImageCopyPass && effects_.empty();
    // The window has no depth buffer (see Window::Open), so the 3D image is drawn straight into the target
    // only off-screen.
    bool direct = effects_.empty() && !copyPass && scale == 1.0f && samples <= 1 && !toScreen && !partial;
    if (direct) {
        renderer_.Render(view, env, items, final);
    } else {
        RenderImage* image = RenderImage::GetTemporary(w, h, 24, samples);
        const bool stretchAfter = w != pw || h != ph || (final->IsScreen() && PixelKernels::Active());
        // The plain copy that ends the chain is described to ShaderWarmup before the scene's draws, so
        // that its compiling is shared out with theirs (once for each kind of chain).
        uint64_t finalCopy = 0;
        if (ShaderWarmup::Active() && (copyPass || effects_.empty() || stretchAfter)) {
            const bool viaImageOfItsOwn = copyPass || !effects_.empty();
            if (describedCopies_.insert({final, w, h, samples, viaImageOfItsOwn}).second) {
                RenderImage* from = viaImageOfItsOwn ? RenderImage::GetTemporary(w, h, 0, 1) : image;
                finalCopy = Graphics::DescribeBlit(from, final);
                if (viaImageOfItsOwn) RenderImage::ReleaseTemporary(from);
            }
        }
        renderer_.Render(view, env, items, image);
        if (copyPass) {
            RenderImage* copy = RenderImage::GetTemporary(w, h, 0, 1);
            Graphics::Blit(image, copy);
            ShaderWarmup::Claim(finalCopy);
            Graphics::Blit(copy, final);
            RenderImage::ReleaseTemporary(copy);
        } else if (effects_.empty()) {
            ShaderWarmup::Claim(finalCopy);
            Graphics::Blit(image, final);
        } else {
            // Each effect reads the previous result; the last one writes the destination itself. One
            // that is followed by another may hand over an image of its own instead of a copy. When the
            // image is smaller than the destination, the last effect writes an image of its own size and
            // a plain stretch takes that to the destination: an effect's pass costs a software renderer
            // by the pixel, and the plain stretch is a path it runs several times faster.
            // Kernels (PixelKernels) draw only into off-screen images, so when they run the last effect
            // writes one even at the destination's size, and the plain copy to the screen follows: else
            // the last effect would go to the screen through its shader, by far the dearer way there.
            RenderImage* source = image;
            bool sourceIsTemporary = false;  // a temporary of this loop, given back once read
            for (size_t i = 0; i < effects_.size(); ++i) {
                bool last = i + 1 == effects_.size();
                RenderImage* own = last ? nullptr : effects_[i]->OnRenderImageInPlace(source);
                RenderImage* dest = own;
                if (!own) {
                    // The last effect before the stretch writes into the camera image once nothing reads
                    // that any more: one image (and its pixels in CPU memory) fewer at the image's size.
                    const bool intoCameraImage = last && stretchAfter && source != image && samples <= 1;
                    dest = last && !stretchAfter ? final
                           : intoCameraImage     ? image
                                                 : RenderImage::GetTemporary(w, h, 0, 1);
                    effects_[i]->OnRenderImage(source, dest);
                    if (last && stretchAfter) {
                        ShaderWarmup::Claim(finalCopy);
                        Graphics::Blit(dest, final);
                        if (dest != image) RenderImage::ReleaseTemporary(dest);
                        dest = final;
                    }
                }
                if (sourceIsTemporary) RenderImage::ReleaseTemporary(source);
                sourceIsTemporary = !own && !last;
                source = dest;
            }
        }
        RenderImage::ReleaseTemporary(image);
    }
    PassTimes::End(PassTimes::kEffects);
    if (toScreen) final->ResetTargetRect();
}

}  // namespace chicane
