#include "platform/gui/GuiSystem.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/gui/GuiContext.h"

namespace chicane {

GuiSystem::GuiSystem() : ctx_(std::make_unique<GuiContext>()) {}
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

void GuiSystem::FrameBegin() { ctx_->MarkFreshInput(); }
void GuiSystem::GuiBegin() { ctx_->OpenPass(); }
void GuiSystem::GuiEnd() { ctx_->ClosePass(); }

GuiContext* GuiSystem::Use(const char* caller) {
    if (!ctx_->passOpen()) {
        Engine* e = Engine::Current();
        if (e && e->inGuiPass()) {
            ctx_->OpenPass();  // this system was created during the pass
        } else {
            if (warned_.insert(caller).second)
                Log::Error(std::string(caller) +
                           " was called outside the GUI pass; draw controls from OnGUI()");
            return nullptr;
        }
    }
    return ctx_->EnsureFrame() ? ctx_.get() : nullptr;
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
    return "?";
}

}  // namespace chicane
