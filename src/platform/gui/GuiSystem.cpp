/*
 * Gives each engine a GuiContext and passes the engine's calls on to it: FrameBegin() marks fresh
 * input, GuiBegin() opens the pass and GuiEnd() closes it. GUI code gets that context from Use(),
 * which begins the GUI frame on first need. The backend and the drawing hold are globals of this
 * file, so one setting serves every engine.
 */
#include "platform/gui/GuiSystem.h"

#include <set>
#include <string>

#include "platform/engine/Log.h"
#include "platform/gui/GuiContext.h"
#include "platform/render/PassTimes.h"

namespace chicane {

namespace {
// Every engine has its GUI from the start, so no GUI call ever adds a subsystem while the engine walks them.
const bool kStartupHook = (Engine::AddStartupHook([](Engine& e) { e.Service<GuiSystem>(); }), true);
GuiSystem::Backend gBackend = GuiSystem::Backend::Library;
bool gHeld = false;
}  // namespace

void GuiSystem::SetBackend(Backend backend) { gBackend = backend; }
GuiSystem::Backend GuiSystem::backend() { return gBackend; }
void GuiSystem::HoldDrawing(bool held) { gHeld = held; }
bool GuiSystem::drawingHeld() { return gHeld; }

GuiSystem::GuiSystem() : ctx_(std::make_unique<GuiContext>()) {}
// Defined here because destroying the unique_ptr needs GuiContext complete, and the header only
// declares it.
GuiSystem::~GuiSystem() = default;

GuiSystem* GuiSystem::Current() {
    Engine* e = Engine::Current();
    return e ? &e->Service<GuiSystem>() : nullptr;
}

const std::vector<GuiDrawRecord>& GuiSystem::drawLog() const { return ctx_->lastLog(); }
int GuiSystem::framesDrawn() const { return ctx_->framesDrawn(); }
bool GuiSystem::drawsWithGL() const { return ctx_->drawsWithGL(); }
bool GuiSystem::wantsTextInput() const { return ctx_->wantsTextInput(); }
void GuiSystem::ReleaseGpu() { ctx_->ReleaseGpu(); }
void GuiSystem::StartDrawing() {
    if (gBackend == Backend::Library) ctx_->StartGL();
}

void GuiSystem::FrameBegin() { ctx_->MarkFreshInput(); }
void GuiSystem::GuiBegin() { ctx_->OpenPass(); }
void GuiSystem::GuiEnd() {
    ctx_->ClosePass();
    PassTimes::End(PassTimes::kGui);
}

// The misuse check comes before the backend check, so a call outside the pass is logged under
// Backend::None too. Callers must handle null in either case.
GuiContext* GuiSystem::Use(const char* caller) {
    Engine* e = Engine::Current();
    GuiSystem* self = e ? e->FindService<GuiSystem>() : nullptr;
    if (!e || !e->inGuiPass() || !self) {
        // Without a GuiSystem there is no warned_ to use, so this set stands in and lasts for the
        // whole process.
        static std::set<std::string> warnedWithoutGui;
        std::set<std::string>& warned = self ? self->warned_ : warnedWithoutGui;
        // insert() reports true only for a name not yet in the set, which keeps a repeated call
        // from logging every frame.
        if (warned.insert(caller).second)
            Log::Error(std::string(caller) + " was called outside the GUI pass; draw controls from OnGUI()");
        return nullptr;
    }
    if (gBackend == Backend::None) return nullptr;
    if (!self->ctx_->passOpen()) self->ctx_->OpenPass();
    return self->ctx_->EnsureFrame() ? self->ctx_.get() : nullptr;
}

GuiContext* GuiSystem::ContextOfCurrent() {
    Engine* e = Engine::Current();
    GuiSystem* self = e ? e->FindService<GuiSystem>() : nullptr;
    return self ? self->ctx_.get() : nullptr;
}

const char* GuiDrawKindName(GuiDrawKind kind) {
    switch (kind) {
        case GuiDrawKind::Box:
            return "Box";
        case GuiDrawKind::Button:
            return "Button";
        case GuiDrawKind::Label:
            return "Label";
        case GuiDrawKind::Window:
            return "Window";
        case GuiDrawKind::TextField:
            return "TextField";
        case GuiDrawKind::Toggle:
            return "Toggle";
        case GuiDrawKind::Texture:
            return "Texture";
        case GuiDrawKind::Slider:
            return "Slider";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace chicane
