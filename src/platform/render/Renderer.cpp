#include "platform/render/GLApi.h"

#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/render/GLState.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/PassTimes.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/SkyLine.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderWarmup.h"
#include "platform/render/Texture2D.h"

namespace chicane {

namespace {

// The sky dome's lower edge, radians below the horizon: the foot of the distant hills.
constexpr float kSkyDomeLowest = -0.05f;

struct Ids {
    int viewProj = Shader::PropertyToID("u_ViewProj");
    int invViewProj = Shader::PropertyToID("u_InvViewProj");
    int cameraPos = Shader::PropertyToID("u_CameraPos");
    int sunDir = Shader::PropertyToID("u_SunDir");
    int sunColor = Shader::PropertyToID("u_SunColor");
    int ambientSky = Shader::PropertyToID("u_AmbientSky");
    int ambientGround = Shader::PropertyToID("u_AmbientGround");
    int fogColor = Shader::PropertyToID("u_FogColor");
    int fogParams = Shader::PropertyToID("u_FogParams");
    int skyZenith = Shader::PropertyToID("u_SkyZenith");
    int skyHorizon = Shader::PropertyToID("u_SkyHorizon");
    int skyGround = Shader::PropertyToID("u_SkyGround");
    int shadowMatrix = Shader::PropertyToID("u_ShadowMatrix");
    int shadowParams = Shader::PropertyToID("u_ShadowParams");
    int time = Shader::PropertyToID("u_Time");
    int skyParams = Shader::PropertyToID("u_SkyParams");
};
const Ids& I() {
    static const Ids ids;
    return ids;
}

Vector4 V4(Color c, float k = 1) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Inverse transpose of the upper 3x3 (normals stay perpendicular under non-uniform scale).
Matrix4 NormalMatrix(const Matrix4& m) {
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), K = a * e - b * d;
    float det = a * A + b * B + c * C;
    float s = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    Matrix4 n;
    n.at(0, 0) = A * s, n.at(0, 1) = B * s, n.at(0, 2) = C * s;
    n.at(1, 0) = D * s, n.at(1, 1) = E * s, n.at(1, 2) = F * s;
    n.at(2, 0) = G * s, n.at(2, 1) = H * s, n.at(2, 2) = K * s;
    return n;
}

struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& vp) {
        auto row = [&](int r) { return Vector4{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
        Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        auto add = [](Vector4 a, Vector4 b, float s) { return Vector4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s}; };
        planes[0] = add(r3, r0, 1);
        planes[1] = add(r3, r0, -1);
        planes[2] = add(r3, r1, 1);
        planes[3] = add(r3, r1, -1);
        planes[4] = add(r3, r2, 1);
        planes[5] = add(r3, r2, -1);
    }
    bool Visible(const Bounds& b) const {
        for (const Vector4& p : planes) {
            float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
            if (d + r < 0) return false;
        }
        return true;
    }
};

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    if (RenderDevice::IsAvailable() && generation_ == RenderDevice::Generation()) {
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    }
}

void Renderer::SetCameraGlobals(const RenderView& view, const Environment& env, const Matrix4& viewProj, float far) {
    const Ids& id = I();
    Shader::SetGlobalMatrix(id.viewProj, viewProj);
    Shader::SetGlobalMatrix(id.invViewProj, viewProj.Inverse());
    Shader::SetGlobalVector(id.cameraPos, {view.position.x, view.position.y, view.position.z, 1});
    Vector3 toSun = (-env.sunDirection).Normalized();
    if (toSun.SqrLength() == 0) toSun = Vector3::Up();
    Shader::SetGlobalVector(id.sunDir, {toSun.x, toSun.y, toSun.z, env.sunSize});
    Shader::SetGlobalVector(id.sunColor, V4(env.sunColor, env.sunIntensity));
    Shader::SetGlobalVector(id.ambientSky, V4(env.ambientSky, env.ambientIntensity));
    Shader::SetGlobalVector(id.ambientGround, V4(env.ambientGround, env.ambientIntensity));
    // Exponential-squared fog reaching ~97 % at the far plane, so the cut-off is never seen.
    float density = env.fog ? std::max(env.fogDensity, 1.9f / far) : 0.0f;
    Shader::SetGlobalVector(id.fogColor, V4(env.skyHorizon));
    Shader::SetGlobalVector(id.fogParams, {density, env.fogSunTint, 0, 0});
    Shader::SetGlobalVector(id.skyZenith, V4(env.skyZenith));
    Shader::SetGlobalVector(id.skyHorizon, V4(env.skyHorizon));
    Shader::SetGlobalVector(id.skyGround, V4(env.skyGround));
    float t = Time::time();
    Shader::SetGlobalVector(id.time, {t, t * 0.004f, 0, 0});
    Shader::SetGlobalVector(id.skyParams, {far * 0.9f, 0, 0, 0});
    // Set every frame: tests may reset the globals between frames.
    Shader::SetGlobalTexture("u_CloudTex", ProceduralTextures::Clouds());
}

void Renderer::Render(const RenderView& view, const Environment& env, const std::vector<RenderItem>& items,
                      RenderImage* target) {
    stats_ = {};
    stats_.items = int(items.size());
    if (!target) target = &RenderDevice::ScreenImage();
    const QualitySettings::Level& q = QualitySettings::Current();
    float far = std::min(view.farClip, q.drawDistance);
    if (far <= view.nearClip) far = view.nearClip + 1;

    int vp[4] = {0, 0, target->width(), target->height()};
    if (RenderDevice::IsAvailable()) {
        target->BindAsTarget();
        glGetIntegerv(GL_VIEWPORT, vp);
    }
    float aspect = vp[3] > 0 ? float(vp[2]) / float(vp[3]) : 1.0f;
    Matrix4 viewM = view.ViewMatrix();
    Matrix4 proj = view.ProjectionMatrix(aspect, far);
    Matrix4 viewProj = proj * viewM;
    Frustum frustum(viewProj);
    Vector3 fwd = view.rotation * Vector3::Forward();
    // Pixels per metre at one metre's distance; a part whose bounds cover less than about a pixel is not
    // drawn (a far car's lights and wheels): each draw costs a software renderer as much as thousands of
    // shaded pixels.
    float pixelsPerMetre =
        0.5f * float(vp[3]) / std::tan(std::clamp(view.fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);

    // Cull and collect.
    visible_.clear();
    for (const RenderItem& it : items) {
        if (!it.mesh || !it.material || it.mesh->vertexCount() == 0) continue;
        Bounds wb = it.mesh->bounds().Transformed(it.localToWorld);
        if (!frustum.Visible(wb)) continue;
        Shader* shader = it.material->shader() ? it.material->shader().get() : Shader::Error().get();
        // Distance to the nearest point of the box, so a big piece the camera stands on sorts first.
        Vector3 d = wb.center - view.position;
        Vector3 out{std::max(std::fabs(d.x) - wb.extents.x, 0.0f), std::max(std::fabs(d.y) - wb.extents.y, 0.0f),
                    std::max(std::fabs(d.z) - wb.extents.z, 0.0f)};
        float nearSq = out.SqrLength();
        float screenRadius = wb.extents.Length() * pixelsPerMetre;  // pixels at one metre
        if (screenRadius * screenRadius < kMinPixelRadius * kMinPixelRadius * nearSq) continue;
        float dist = it.material->renderQueue() >= RenderState::kTransparent ? Dot(d, fwd) : nearSq;
        visible_.push_back({&it, shader, nullptr, it.material->renderQueue(), dist});
    }
    stats_.visible = int(visible_.size());
    if (!RenderDevice::IsAvailable()) return;

    if (generation_ != RenderDevice::Generation()) {
        shadowTex_ = shadowFbo_ = 0;
        shadowSize_ = 0;
        sky_.reset();
        shadowCaster_.reset();
        generation_ = RenderDevice::Generation();
    }

    bool shadows = q.shadows && env.shadowStrength > 0 && RenderShadows(view, env, items, aspect);
    PassTimes::End(PassTimes::kShadow);
    if (shadows)
        Shader::EnableKeyword("SHADOWS_ON");
    else
        Shader::DisableKeyword("SHADOWS_ON");
    if (q.pixelLighting)
        Shader::EnableKeyword("PIXEL_LIGHTING");
    else
        Shader::DisableKeyword("PIXEL_LIGHTING");
    ShaderProgram::SetShadowMap(shadows ? shadowTex_ : 0);

    for (Visible& v : visible_) {
        v.program = v.shader->Program(v.item->material->keywordIds());
        if (!v.program) v.program = Shader::Error()->Program({});
    }
    // Opaque: by queue, then near to far, so hidden pixels fail the depth test before they are shaded
    // (what software renderers and phones spend their time on); transparent: far to near.
    auto split = std::partition(visible_.begin(), visible_.end(),
                                [](const Visible& v) { return v.queue < RenderState::kTransparent; });
    // Within a band of distance, draws that share a program and material go together: a state change
    // costs more than the little overdraw the coarser order lets through.
    auto band = [](float sqDistance) {
        return sqDistance < 15 * 15 ? 0 : sqDistance < 40 * 40 ? 1 : sqDistance < 100 * 100 ? 2 : 3;
    };
    std::sort(visible_.begin(), split, [&band](const Visible& a, const Visible& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        int ba = band(a.distance), bb = band(b.distance);
        if (ba != bb) return ba < bb;
        if (a.program != b.program) return a.program < b.program;
        if (a.item->material != b.item->material) return a.item->material < b.item->material;
        return a.distance < b.distance;
    });
    std::sort(split, visible_.end(), [](const Visible& a, const Visible& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });

    SetCameraGlobals(view, env, viewProj, far);
    target->BindAsTarget();
    GLState::ColorMask(true);
    RenderState writeAll;
    GLState::Apply(writeAll);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp[0], vp[1], vp[2], vp[3]);
    glClearDepthf(1.0f);
    if (!sky_) sky_ = Shader::Find("sky");
    bool sky = view.drawSky && sky_ && sky_->isSupported();
    if (sky) {
        // Below the sky dome's lower edge: the dome's colour there (the haze between horizon and ground).
        float t = std::clamp(-std::sin(kSkyDomeLowest) * 5.0f, 0.0f, 1.0f);
        auto haze = [t](float horizon, float ground) { return horizon + (ground - horizon) * t; };
        glClearColor(haze(env.skyHorizon.r, env.skyGround.r), haze(env.skyHorizon.g, env.skyGround.g),
                     haze(env.skyHorizon.b, env.skyGround.b), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    if (ShaderWarmup::Active()) {
        shadowsOn_ = shadows;
        target_ = target;
        DescribeDraws(items, visible_.data() + (split - visible_.begin()), target, sky);
    }
    // The sky first, as the background, with no depth test: a software renderer pays per pixel for the
    // depth test of a sky drawn behind the scene (over the whole dome) more than for the sky pixels the
    // scene then paints over.
    if (sky) DrawSky();
    PassTimes::End(PassTimes::kSky);
    DrawList(visible_.data(), visible_.data() + (split - visible_.begin()));
    PassTimes::End(PassTimes::kOpaque);
    DrawList(visible_.data() + (split - visible_.begin()), visible_.data() + visible_.size());
    PassTimes::End(PassTimes::kTransparent);
    GLState::BindVertexArray(0);
}

void Renderer::DescribeDraws(const std::vector<RenderItem>& items, Visible* split, const RenderImage* target,
                             bool sky) {
    // Items out of view first: they go last to the helper, which takes the latest first. Looked through
    // again only when the scene's number of items changes (a new scene, parts added or removed).
    unseen_.clear();
    if (items.size() != describedItems_ || target != describedTarget_) {
        describedItems_ = items.size();
        describedTarget_ = target;
        std::set<std::pair<const ShaderProgram*, uint64_t>> inView;
        for (const Visible& v : visible_)
            if (v.program) inView.insert({v.program, v.item->material->serial()});
        for (const RenderItem& it : items) {
            if (!it.mesh || !it.material || it.mesh->vertexCount() == 0) continue;
            Shader* shader = it.material->shader() ? it.material->shader().get() : Shader::Error().get();
            ShaderProgram* program = shader->Program(it.material->keywordIds());
            if (!program || inView.count({program, it.material->serial()}) ||
                described_.count({program, it.material->serial(), target, shadowsOn_}))
                continue;
            unseen_.push_back({&it, shader, program, it.material->renderQueue(), 0});
        }
    }
    claimable_ = false;
    DrawList(unseen_.data(), unseen_.data() + unseen_.size(), true);
    claimable_ = true;
    Visible* end = visible_.data() + visible_.size();
    if (sky) DrawSky(true);
    DrawList(visible_.data(), split, true);
    DrawList(split, end, true);
    ShaderWarmup::Go();
}

void Renderer::DescribeOrClaim(const ShaderProgram& program, uint64_t material, bool describe) {
    DrawKey key{&program, material, target_, shadowsOn_};
    if (describe) {
        auto [it, fresh] = described_.emplace(key, 0);
        uint64_t ticket = fresh ? ShaderWarmup::Capture(program) : 0;
        // Only draws of this frame are claimed (those out of view may never come).
        if (ticket && claimable_) {
            it->second = ticket;
            ++unclaimed_;
        }
        return;
    }
    auto it = described_.find(key);
    if (it == described_.end() || !it->second) return;
    ShaderWarmup::Claim(it->second);
    it->second = 0;
    --unclaimed_;
}

void Renderer::DrawList(Visible* begin, Visible* end, bool describe) {
    ShaderProgram* lastProgram = nullptr;
    const Material* lastMaterial = nullptr;
    uint64_t lastVersion = 0;
    Mesh* lastMesh = nullptr;
    const bool software = RenderDevice::IsSoftware();
    for (Visible* v = begin; v != end; ++v) {
        const RenderItem& it = *v->item;
        if (!v->program) continue;
        if (describe && described_.count({v->program, it.material->serial(), target_, shadowsOn_})) continue;
        if (v->program != lastProgram || it.material != lastMaterial || it.material->version() != lastVersion) {
            GLState::Apply(v->shader->renderState());
            v->program->Apply(*v->shader, it.material, nullptr);
            lastProgram = v->program;
            lastMaterial = it.material;
            lastVersion = it.material->version();
        }
        if (it.mesh != lastMesh) {
            if (!it.mesh->Bind()) continue;
            lastMesh = it.mesh;
        }
        Mesh::Range r = it.mesh->SubMeshRange(it.submesh);
        if (r.count == 0) continue;
        if (describe || unclaimed_) DescribeOrClaim(*v->program, it.material->serial(), describe);
        if (describe) continue;
        v->program->SetTransform(it.localToWorld, NormalMatrix(it.localToWorld));
        glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(uintptr_t(r.first) * sizeof(uint32_t)));
        ++stats_.drawCalls;
        // Handed over every 32 draws, a software renderer's threads draw the first ones while the rest
        // are still being sent.
        if (software && stats_.drawCalls % 32 == 0) RenderDevice::Flush();
        ++RenderDevice::Stats().drawCalls;
        RenderDevice::Stats().triangles += int(r.count / 3);
    }
}

void Renderer::DrawSky(bool describe) {
    if (!sun_) sun_ = Shader::Find("sun");
    if (!dome_) {
        // Unit directions; the vertex stage scales them to the dome's radius around the camera. Rings from
        // the zenith to a little below the horizon, where the distant hills stand; below them the clear
        // colour goes on with the dome's lowest colour (the ground and its fog cover that part anyway).
        MeshBuilder b;
        const int around = 64, rings = 16;
        auto dir = [](float elevation, float azimuth) {
            return Vector3{std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                           std::cos(elevation) * std::sin(azimuth)};
        };
        for (int r = 1; r <= rings + 1; ++r) {
            float top = 0.5f * kPi * float(rings - r + 1) / float(rings);
            float bottom = r > rings ? kSkyDomeLowest : 0.5f * kPi * float(rings - r) / float(rings);
            for (int i = 0; i < around; ++i) {
                float a0 = 2 * kPi * float(i) / around, a1 = 2 * kPi * float(i + 1) / around;
                b.AddQuad(dir(bottom, a0), dir(bottom, a1), dir(top, a1), dir(top, a0), -dir(0.5f * (top + bottom), a0));
            }
        }
        dome_ = b.Build("sky dome");
        dome_->Append(*SkyLine::Build(), Matrix4::Identity(), 0);
        b.Clear();
        b.AddQuad({-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, -Vector3::Forward());
        sunQuad_ = b.Build("sun");
    }
    RenderState s;
    s.cull = CullMode::Off;
    s.depthWrite = false;
    s.depthTest = false;
    if (sky_)
        if (ShaderProgram* p = sky_->Program({}); p && dome_->Bind()) {
            GLState::Apply(s);
            p->Apply(*sky_, nullptr, nullptr);
            Mesh::Range r = dome_->SubMeshRange(0);
            if (describe || unclaimed_) DescribeOrClaim(*p, 0, describe);
            if (!describe) {
                glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT, nullptr);
                ++RenderDevice::Stats().drawCalls;
            }
        }
    if (sun_)
        if (ShaderProgram* p = sun_->Program({}); p && sunQuad_->Bind()) {
            GLState::Apply(sun_->renderState());
            p->Apply(*sun_, nullptr, nullptr);
            Mesh::Range r = sunQuad_->SubMeshRange(0);
            if (describe || unclaimed_) DescribeOrClaim(*p, 0, describe);
            if (!describe) {
                glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT, nullptr);
                ++RenderDevice::Stats().drawCalls;
            }
        }
}

bool Renderer::RenderShadows(const RenderView& view, const Environment& env, const std::vector<RenderItem>& items,
                             float aspect) {
    const QualitySettings::Level& q = QualitySettings::Current();
    if (!shadowCaster_) shadowCaster_ = Shader::Find("shadow");
    if (!shadowCaster_) return false;
    ShaderProgram* caster = shadowCaster_->Program({});
    if (!caster) return false;

    int size = std::max(256, q.shadowResolution);
    if (!shadowTex_ || shadowSize_ != size) {
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) glDeleteTextures(1, &shadowTex_);
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        // 16 bits: steps of about 6 mm over the light box's few hundred metres of depth, which the caster
        // offset below covers, at half the memory of a 24-bit map (a software renderer keeps that in 32).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        GLState::BindFramebuffer(shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        GLState::BindFramebuffer(0);
        if (!ok) {
            glDeleteFramebuffers(1, &shadowFbo_);
            glDeleteTextures(1, &shadowTex_);
            shadowFbo_ = shadowTex_ = 0;
            return false;
        }
        shadowSize_ = size;
        shadowSoft_ = !q.softShadows;  // forces the filter to be set below
    }
    if (shadowSoft_ != q.softShadows) {
        GLint filter = q.softShadows ? GL_LINEAR : GL_NEAREST;
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        shadowSoft_ = q.softShadows;
    }

    // A light-space square around the part of the view that gets shadows (the view's slice from the near
    // plane to the shadow distance). Its side is rounded up to whole steps and its centre snapped to whole
    // shadow texels, so shadow edges stay put while the camera moves and turns.
    float dist = std::max(10.0f, q.shadowDistance);
    float ty = std::tan(std::clamp(view.fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f), tx = ty * aspect;
    Vector3 dir = env.sunDirection.Normalized();
    if (dir.SqrLength() == 0) dir = -Vector3::Up();
    RenderView light;
    light.rotation = Quaternion::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vector3::Forward() : Vector3::Up());
    Matrix4 lightView = light.ViewMatrix();
    Vector3 fwd = view.rotation * Vector3::Forward(), right = view.rotation * Vector3::Right(),
            up = view.rotation * Vector3::Up();
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (float z : {std::max(view.nearClip, 0.01f), dist})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                Vector3 corner = view.position + fwd * z + right * (sx * z * tx) + up * (sy * z * ty);
                Vector3 p = lightView.MultiplyPoint(corner);
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
    const float step = 4.0f;
    float side = std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) / step) * step;
    float texel = side / float(size);
    float cx = std::floor((lo.x + hi.x) * 0.5f / texel) * texel, cy = std::floor((lo.y + hi.y) * 0.5f / texel) * texel;
    float halfSide = side * 0.5f;
    const float back = 200.0f;  // casters between the sun and the box (tall scenery)
    Matrix4 lightProj = Matrix4::Ortho(cx - halfSide, cx + halfSide, cy - halfSide, cy + halfSide, -hi.z - back, -lo.z + 1);
    Matrix4 lightViewProj = lightProj * lightView;

    GLState::BindFramebuffer(shadowFbo_);
    GLState::Viewport(0, 0, size, size);
    RenderState s;
    s.cull = CullMode::Off;  // thin caster parts (leaves, fences) have no back faces
    GLState::Apply(s);
    GLState::ColorMask(false);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    GLState::PolygonOffset(true, 1.6f, 4.0f);
    Shader::SetGlobalMatrix(I().viewProj, lightViewProj);
    caster->Apply(*shadowCaster_, nullptr, nullptr);
    Frustum box(lightViewProj);
    Mesh* lastMesh = nullptr;
    for (const RenderItem& it : items) {
        if (!it.castShadows || !it.mesh || !it.material || it.material->renderQueue() >= RenderState::kTransparent)
            continue;
        if (!box.Visible(it.mesh->bounds().Transformed(it.localToWorld))) continue;
        if (it.mesh != lastMesh) {
            if (!it.mesh->Bind()) continue;
            lastMesh = it.mesh;
        }
        Mesh::Range r = it.mesh->SubMeshRange(it.submesh);
        if (r.count == 0) continue;
        caster->SetTransform(it.localToWorld, it.localToWorld);
        glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(uintptr_t(r.first) * sizeof(uint32_t)));
        ++stats_.shadowCasters;
        ++RenderDevice::Stats().shadowDrawCalls;
    }
    GLState::PolygonOffset(false);
    GLState::ColorMask(true);

    // Texture space: [-1, 1] clip to [0, 1].
    Matrix4 bias;
    bias.at(0, 0) = bias.at(1, 1) = bias.at(2, 2) = 0.5f;
    bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
    Shader::SetGlobalMatrix(I().shadowMatrix, bias * lightViewProj);
    Shader::SetGlobalVector(I().shadowParams, {env.shadowStrength, 1.0f / float(size), texel * 1.5f, dist});
    return true;
}

}  // namespace chicane
