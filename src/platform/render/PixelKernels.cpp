#include "platform/render/PixelKernels.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Shader.h"

namespace chicane {

namespace {

// A second thread for kernels: the rasterizer's own threads sit idle while a kernel runs on the game
// thread, so the game thread does one half of the rows and this thread the other.
class Helper {
public:
    Helper() : thread_([this] { Loop(); }) {}
    ~Helper() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    // Runs `first` on the helper thread and `second` on this one; returns when both are done.
    void Split(const std::function<void()>& first, const std::function<void()>& second) {
        {
            std::lock_guard lock(m_);
            job_ = &first;
        }
        cv_.notify_all();
        second();
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return job_ == nullptr; });
    }

private:
    void Loop() {
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return stop_ || job_ != nullptr; });
            if (stop_) return;
            const std::function<void()>* job = job_;
            lock.unlock();
            (*job)();
            lock.lock();
            job_ = nullptr;
            cv_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    const std::function<void()>* job_ = nullptr;
    bool stop_ = false;
    std::thread thread_;  // last: started once the rest is set up
};

struct State {
    PixelKernels::Mode mode = PixelKernels::Mode::Auto;
    std::map<std::string, PixelKernel, std::less<>> kernels;
    bool announced = false;
    const bool twoCores = std::thread::hardware_concurrency() > 1;
    std::unique_ptr<Helper> helper;  // made at the first kernel that has rows to share
};

State& S() {
    static State s;
    return s;
}

const PixelKernel* Find(std::string_view shaderName) {
    auto& k = S().kernels;
    auto it = k.find(shaderName);
    return it == k.end() ? nullptr : &it->second;
}

}  // namespace

bool PixelPass::Keyword(std::string_view keyword) const {
    return (material && material->IsKeywordEnabled(keyword)) || Shader::IsKeywordEnabled(keyword);
}

void PixelKernels::SetMode(Mode mode) { S().mode = mode; }

bool PixelKernels::Active() {
#ifdef __EMSCRIPTEN__
    // A browser's WebGL is never the software rasterizer these kernels stand in for, its pixels come back
    // in plain RGBA order only, and the page has no second thread for them.
    return false;
#endif
    const Mode mode = S().mode;
    if (mode == Mode::Off || !RenderDevice::IsAvailable()) return false;
    return mode == Mode::On || RenderDevice::IsSoftware();
}

bool PixelKernels::Covers(std::string_view shaderName) {
    const PixelKernel* kernel = Find(shaderName);
    return kernel && kernel->run && Active();
}

void PixelKernels::Register(const std::string& shaderName, PixelKernel kernel) {
    S().kernels[shaderName] = kernel;
}

bool PixelKernels::TryCopy(Texture* source, RenderImage* destination) {
    if (!Active() || !destination || destination->IsScreen() || destination->IsCreated() ||
        destination->antiAliasing() != 1)
        return false;
    auto* src = dynamic_cast<RenderImage*>(source);
    if (!src || src == destination || src->IsScreen() || src->width() != destination->width() ||
        src->height() != destination->height())
        return false;
    const uint32_t* from = src->CpuPixels();
    if (!from) return false;
    uint32_t* to = destination->CpuPixelsForWriting(false);
    if (!to) return false;
    std::memcpy(to, from, size_t(src->width()) * size_t(src->height()) * sizeof(uint32_t));
    return true;
}

bool PixelKernels::TryDraw(Texture* source, RenderImage* destination, const Material& material,
                           const Shader& shader) {
    if (!Active()) return false;
    const PixelKernel* kernel = Find(shader.name());
    if (!kernel || !kernel->accepts || !kernel->run) return false;
    auto* src = dynamic_cast<RenderImage*>(source);
    if (!src || !destination || src == destination || src->IsScreen() || destination->IsScreen() ||
        destination->antiAliasing() != 1 || src->width() != destination->width() ||
        src->height() != destination->height())
        return false;
    PixelPass pass;
    pass.width = src->width();
    pass.height = src->height();
    pass.material = &material;
    if (!kernel->accepts(pass)) return false;
    pass.source = src->CpuPixels();
    if (!pass.source) return false;
    pass.destination = destination->CpuPixelsForWriting(kernel->readsDestination);
    if (!pass.destination) return false;
    if (kernel->prepare) kernel->prepare(pass);
    State& s = S();
    const int split = pass.height / 2;
    if (split > 0 && s.twoCores) {
        if (!s.helper) s.helper = std::make_unique<Helper>();
        s.helper->Split([&] { kernel->run(pass, 0, split); }, [&] { kernel->run(pass, split, pass.height); });
    } else {
        kernel->run(pass, 0, pass.height);
    }
    ++RenderDevice::Stats().cpuPasses;
    if (!s.announced) {
        s.announced = true;
        Log::Info(
            "Screen effects run as CPU kernels on this renderer, the faster way where it draws on the "
            "CPU (--no-cpu-effects draws them through their shaders)");
    }
    return true;
}

}  // namespace chicane
