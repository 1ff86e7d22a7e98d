#include "platform/render/PixelKernels.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/engine/Log.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Shader.h"

namespace chicane {

namespace {

struct State {
    PixelKernels::Mode mode = PixelKernels::Mode::Auto;
    std::map<std::string, PixelKernel, std::less<>> kernels;
    std::string rendererSeen;
    bool software = false;
    bool announced = false;
};

State& S() {
    static State s;
    return s;
}

bool Contains(std::string_view text, std::string_view word) {
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

}  // namespace

bool PixelPass::Keyword(std::string_view keyword) const {
    return (material && material->IsKeywordEnabled(keyword)) || Shader::IsKeywordEnabled(keyword);
}

void PixelKernels::SetMode(Mode mode) { S().mode = mode; }
PixelKernels::Mode PixelKernels::mode() { return S().mode; }

bool PixelKernels::IsSoftwareRenderer(std::string_view name) {
    return Contains(name, "llvmpipe") || Contains(name, "softpipe") || Contains(name, "software");
}

bool PixelKernels::Active() {
    State& s = S();
    if (s.mode == Mode::Off || !RenderDevice::IsAvailable()) return false;
    if (s.mode == Mode::On) return true;
    if (s.rendererSeen != RenderDevice::RendererName()) {
        s.rendererSeen = RenderDevice::RendererName();
        s.software = IsSoftwareRenderer(s.rendererSeen);
    }
    return s.software;
}

void PixelKernels::Register(const std::string& shaderName, PixelKernel kernel) {
    S().kernels[shaderName] = kernel;
}

const PixelKernel* PixelKernels::Find(std::string_view shaderName) {
    auto& k = S().kernels;
    auto it = k.find(shaderName);
    return it == k.end() ? nullptr : &it->second;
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
    kernel->run(pass);
    ++RenderDevice::Stats().cpuPasses;
    State& s = S();
    if (!s.announced) {
        s.announced = true;
        Log::Info(
            "Screen effects run on the CPU on this software renderer (--no-cpu-effects draws them "
            "through their shaders)");
    }
    return true;
}

}  // namespace chicane
