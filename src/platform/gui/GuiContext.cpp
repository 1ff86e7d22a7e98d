#include "platform/gui/GuiContext.h"

#include "platform/render/GLApi.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/gui/GuiSystem.h"
#include "platform/render/GLState.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Texture2D.h"

namespace chicane {
namespace {

constexpr ImGuiWindowFlags kScreenFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollWithMouse |
    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

constexpr int kDefaultFontSize = 14;
// Each baked (face, size) costs atlas space; beyond this many, further sizes are drawn scaled.
constexpr size_t kMaxBakedFonts = 24;
// Pictures up to this many pixels are copied as they were when drawn, so a texture refilled between two
// draws of one pass shows each content (colour swatches). Larger pictures are drawn as they are at the end.
constexpr int kSnapshotMaxPixels = 64 * 64;
// Pictures drawn over at least this many pixels are cut to their visible parts (ImageCoverage).
constexpr float kCutMinPixels = 96 * 96;

// Latin with its supplements and extended-A, general punctuation (dashes, quotes, ellipsis), the euro sign.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2027,
                                0x2030, 0x205E, 0x20AC, 0x20AC, 0};

// Engine key names for the keys a text field uses.
struct KeyName {
    ImGuiKey key;
    const char* name;
    const char* alt;
};
constexpr KeyName kKeys[] = {
    {ImGuiKey_Tab, "tab", nullptr},
    {ImGuiKey_LeftArrow, "left", nullptr},
    {ImGuiKey_RightArrow, "right", nullptr},
    {ImGuiKey_UpArrow, "up", nullptr},
    {ImGuiKey_DownArrow, "down", nullptr},
    {ImGuiKey_PageUp, "page up", "pageup"},
    {ImGuiKey_PageDown, "page down", "pagedown"},
    {ImGuiKey_Home, "home", nullptr},
    {ImGuiKey_End, "end", nullptr},
    {ImGuiKey_Insert, "insert", nullptr},
    {ImGuiKey_Delete, "delete", nullptr},
    {ImGuiKey_Backspace, "backspace", nullptr},
    {ImGuiKey_Space, "space", nullptr},
    {ImGuiKey_Enter, "return", nullptr},
    {ImGuiKey_Escape, "escape", nullptr},
    {ImGuiKey_KeyPadEnter, "keypad enter", "enter"},
    {ImGuiKey_A, "a", nullptr},
    {ImGuiKey_C, "c", nullptr},
    {ImGuiKey_V, "v", nullptr},
    {ImGuiKey_X, "x", nullptr},
    {ImGuiKey_Y, "y", nullptr},
    {ImGuiKey_Z, "z", nullptr},
};

bool KeyHeld(const KeyName& k) { return Input::GetKey(k.name) || (k.alt && Input::GetKey(k.alt)); }
bool KeyWentDown(const KeyName& k) {
    return Input::GetKeyDown(k.name) || (k.alt && Input::GetKeyDown(k.alt));
}

ImVec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// ============================================================================================ pass and frame

GuiContext::GuiContext() = default;

void GuiContext::CreateLibraryContext() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    im_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(im_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags = ImGuiConfigFlags_NoMouseCursorChange;  // no keyboard navigation: keys belong to the game
    io.BackendPlatformName = "chicane";
    for (const auto& k : kKeys) io.KeyMap[k.key] = k.key;
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(0, 0);  // window coordinates start at the window's corner
    style.WindowBorderSize = 0;
    style.WindowRounding = 0;
    style.WindowMinSize = ImVec2(1, 1);
    style.ItemSpacing = ImVec2(0, 0);
    style.Colors[ImGuiCol_TextSelectedBg] = ImVec4(0.27f, 0.55f, 0.97f, 0.45f);
    baked_.push_back({Font::Default(), kDefaultFontSize, nullptr});
    BuildFonts();
    if (previous) ImGui::SetCurrentContext(previous);
}

GuiContext::~GuiContext() {
    if (!im_) return;
    ImGui::SetCurrentContext(im_);
    ReleaseGpu();
    ImGui::DestroyContext(im_);
}

bool GuiContext::StartGL() {
    if (!RenderDevice::IsAvailable() || glFailed_) return false;
    if (glReady_ && glGeneration_ != RenderDevice::Generation()) {
        // The context was replaced without ReleaseGpu(): the old GL names are not ours to delete in the
        // new context, so the old backend state is dropped and drawing starts afresh.
        Log::Warning("GUI: the GL context changed without GuiSystem::ReleaseGpu(); GUI drawing restarts");
        gl_.Forget();
        if (im_) {
            ImGui::SetCurrentContext(im_);
            ImGui::GetIO().Fonts->SetTexID(nullptr);
        }
        snapshots_.clear();
        glReady_ = false;
    }
    if (!glReady_) {
        if (gl_.Start(RenderDevice::IsGLES())) {
            glReady_ = true;
            glFontsStale_ = true;
            glGeneration_ = RenderDevice::Generation();
            GLState::Reset();  // the backend set GL state behind the renderer's cache
        } else {
            glFailed_ = true;
            Log::Error("GUI: GL drawing of the GUI could not start; the GUI runs without being drawn");
        }
    }
    return glReady_;
}

void GuiContext::OpenPass() {
    passOpen_ = true;
    log_.clear();
    focus.items.clear();
    focus.modalLayers.clear();
}

bool GuiContext::EnsureFrame() {
    if (!passOpen_) return false;
    if (frameOpen_) return true;
    if (!im_) CreateLibraryContext();  // on first use, so engines that never draw a control pay nothing
    ImGui::SetCurrentContext(im_);
    ImGuiIO& io = ImGui::GetIO();
    // The atlas keeps neither its pixels nor the font files once the font texture holds them (below):
    // it is baked again whenever new sizes are wanted or a font texture has to be made anew.
    const bool textureToMake = !glReady_ || glFontsStale_ || glGeneration_ != RenderDevice::Generation();
    if (!wanted_.empty() || (io.Fonts->ConfigData.empty() && textureToMake)) BuildFonts();

    if (StartGL()) {
        io.BackendRendererName = "chicane-gl";
        // The draws honour ImDrawCmd::VtxOffset, so one list may hold more than 64k vertices.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        if (glFontsStale_) {
            gl_.UploadFonts(*io.Fonts);
            glFontsStale_ = false;
        }
    }

    io.DisplaySize = ImVec2(float(Screen::width()), float(Screen::height()));
    FeedInput(io);
    ImGui::NewFrame();
    frameOpen_ = true;
    idUses_.clear();
    passTextures_.clear();
    snapshotsUsed_ = 0;
    windows.clear();
    origins.clear();
    layouts.clear();
    layouts.push_back({Rect{0, 0, io.DisplaySize.x, io.DisplaySize.y}});

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##screen", nullptr, kScreenFlags);
    return true;
}

void GuiContext::ShowNotice(std::string text, float seconds) {
    notice_ = std::move(text);
    noticeUntil_ = Time::unscaledTime() + seconds;
}

void GuiContext::DrawNotice() {
    if (notice_.empty()) return;
    if (Time::unscaledTime() > noticeUntil_) {
        notice_.clear();
        return;
    }
    if (!EnsureFrame()) return;
    FontUse f = FontFor(Font::Default(), 18);
    ImVec2 size = f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, notice_.c_str());
    float w = size.x + 24, h = size.y + 12;
    float x = std::floor((float(Screen::width()) - w) * 0.5f), y = float(Screen::height()) - h - 16;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    dl->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), IM_COL32(0, 0, 0, 190), 6.0f);
    dl->AddText(f.font, f.size, ImVec2(x + 12, y + 6), IM_COL32(255, 255, 255, 255), notice_.c_str());
    Record(GuiDrawKind::Label, ImRect(x, y, x + w, y + h), notice_);
}

void GuiContext::ClosePass() {
    if (!passOpen_) return;
    DrawNotice();
    if (frameOpen_) {
        if (layouts.size() > 1) Log::Warning("GUI: GUILayout::BeginArea without EndArea in this GUI pass");
        MoveFocus();
        ImGui::End();
        ImGui::Render();
        wantsText_ = ImGui::GetIO().WantTextInput;
        if (glReady_ && !GuiSystem::drawingHeld() && RenderDevice::IsAvailable() &&
            RenderDevice::Generation() == glGeneration_)
            DrawWithGL();
        frameOpen_ = false;
        ++framesDrawn_;
    }
    lastLog_.swap(log_);
    log_.clear();
    passOpen_ = false;
}

// ============================================================================================ input

void GuiContext::FeedInput(ImGuiIO& io) {
    // The first GUI frame after an engine frame gets that frame's changes; later passes of the same frame
    // see the same held state, so nothing counts twice.
    io.DeltaTime = freshInput_ ? std::clamp(Time::unscaledDeltaTime(), 1e-4f, 0.5f) : 1e-4f;
    Vector2 m = Input::mousePosition();
    io.MousePos = ImVec2(m.x, float(Screen::height()) - m.y);
    bool held = Input::GetMouseButton(0);
    bool down = held;
    if (releaseMouse_) {
        releaseMouse_ = false;
    } else if (freshInput_ && Input::GetMouseButtonDown(0) && !held) {
        down = true;  // pressed and released within one frame: press now, release in the next GUI frame
        releaseMouse_ = true;
    }
    io.MouseDown[0] = down;
    io.MouseDown[1] = Input::GetMouseButton(1);
    io.MouseDown[2] = Input::GetMouseButton(2);
    io.MouseWheel = freshInput_ ? Input::mouseWheel() : 0.0f;

    for (const auto& k : kKeys) {
        bool keyDown = KeyHeld(k);
        if (releaseKeys_[k.key]) {
            releaseKeys_[k.key] = false;
        } else if (freshInput_ && !keyDown && KeyWentDown(k)) {
            keyDown = true;
            releaseKeys_[k.key] = true;
        }
        io.KeysDown[k.key] = keyDown;
    }
    io.KeyCtrl = Input::GetKey("left ctrl") || Input::GetKey("right ctrl");
    io.KeyShift = Input::GetKey("left shift") || Input::GetKey("right shift");
    io.KeyAlt = Input::GetKey("left alt") || Input::GetKey("right alt");
    io.KeySuper = false;
    if (freshInput_ && !Input::inputString().empty()) io.AddInputCharactersUTF8(Input::inputString().c_str());
    if (freshInput_) ReadNavigation();
    freshInput_ = false;
}

// ============================================================================================ focus

namespace {
bool AnyWentDown(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Input::GetKeyDown(k)) return true;
    return false;
}
}  // namespace

void GuiContext::ReadNavigation() {
    FocusState& f = focus;
    f.navPass = true;
    // A pointer that moves, clicks or touches takes over from the keys: the highlight hides.
    Vector2 mouse = Input::mousePosition();
    bool pointer = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) ||
                   (f.lastMouse.x >= 0 && (mouse.x != f.lastMouse.x || mouse.y != f.lastMouse.y));
    for (const Touch& t : Input::touches()) pointer |= t.phase == TouchPhase::Began;
    f.lastMouse = mouse;
    if (pointer) f.shown = false;

    // While a text field is being edited, the arrows move its caret and Return ends the edit.
    const bool editing = wantsText_;
    const bool shift = Input::GetKey("left shift") || Input::GetKey("right shift");
    const bool tab = Input::GetKeyDown("tab");
    // The shoulder buttons step through the controls as Tab does, so a gamepad reaches every control
    // even where a screen keeps left and right for itself.
    f.next = (tab && !shift) || Input::GetKeyDown("pad right shoulder");
    f.previous = (tab && shift) || Input::GetKeyDown("pad left shoulder");
    f.up = AnyWentDown({"up", "pad up", "pad stick up"});
    f.down = AnyWentDown({"down", "pad down", "pad stick down"});
    f.left = !editing && AnyWentDown({"left", "pad left", "pad stick left"});
    f.right = !editing && AnyWentDown({"right", "pad right", "pad stick right"});
    const bool padChoose = AnyWentDown({"pad a"});
    f.activate = padChoose || (!editing && AnyWentDown({"return", "enter", "keypad enter"}));
    const bool moves = f.next || f.previous || f.up || f.down || f.left || f.right;
    if (f.leaveAll || (!f.shown && !moves && !padChoose)) {
        f.next = f.previous = f.up = f.down = f.left = f.right = f.activate = false;
        return;
    }
    if (!f.shown) {
        // The first key after the pointer only shows where the focus is. Return is left to the game
        // then, so a screen's own Return keeps working for pointer players.
        f.shown = true;
        f.next = f.previous = f.up = f.down = f.left = f.right = f.activate = false;
    }
}

bool GuiContext::Focusable(ImGuiID id, const ImRect& bb, GuiDrawKind kind) {
    if (focus.skipThis) return false;
    focus.items.push_back({id, bb, kind, focus.modalLayers.empty() ? 0 : focus.modalLayers.back()});
    if (focus.grabNext) {
        focus.grabNext = false;
        focus.id = id;
    }
    return focus.shown && !focus.leaveAll && focus.id == id;
}

bool GuiContext::TakeActivation(ImGuiID id) {
    FocusState& f = focus;
    if (!f.activate || !f.navPass || f.id != id || !f.shown || f.leaveAll) return false;
    f.activate = false;
    return true;
}

int GuiContext::TakeAdjust(ImGuiID id) {
    FocusState& f = focus;
    if (!f.navPass || f.id != id || !f.shown || f.leaveAll || f.leaveLeftRight || !(f.left || f.right)) return 0;
    int step = f.right ? 1 : -1;
    f.left = f.right = false;
    return step;
}

void GuiContext::DrawFocusFrame(const ImRect& bb) {
    ImDrawList* dl = drawList();
    // Outside the control, so its own border and picture stay visible.
    ImRect r(bb.Min.x - 3, bb.Min.y - 3, bb.Max.x + 3, bb.Max.y + 3);
    dl->AddRect(r.Min, r.Max, Tinted(Color{0, 0, 0, 0.8f}), 4.0f, 0, 5.0f);
    dl->AddRect(r.Min, r.Max, Tinted(Color{1.0f, 0.82f, 0.18f, 1}), 4.0f, 0, 3.0f);
}

void GuiContext::MoveFocus() {
    FocusState& f = focus;
    const bool navPass = f.navPass;
    f.navPass = false;
    int top = 0;  // the highest modal group drawn takes the focus alone
    for (const auto& i : f.items) top = std::max(top, i.modal);
    std::vector<const FocusState::Item*> c;
    for (const auto& i : f.items)
        if (i.modal == top) c.push_back(&i);
    bool left = f.left && !f.leaveLeftRight, right = f.right && !f.leaveLeftRight;
    bool up = f.up, down = f.down, next = f.next, previous = f.previous;
    f.next = f.previous = f.up = f.down = f.left = f.right = f.activate = false;
    if (c.empty()) return;
    auto cur = std::find_if(c.begin(), c.end(), [&](auto* i) { return i->id == f.id; });
    if (cur == c.end()) {
        // The focused control is gone (another screen, a closed list): the first control takes it.
        f.id = c.front()->id;
        return;
    }
    if (!navPass || f.leaveAll) return;
    const size_t n = c.size(), at = size_t(cur - c.begin());
    const FocusState::Item* target = nullptr;
    if (next) target = c[(at + 1) % n];
    if (previous) target = c[(at + n - 1) % n];
    if (up || down || left || right) {
        // The nearest control in that direction: distance along the direction, plus three times the gap
        // across it (controls in line win over closer ones off to the side).
        const ImRect& from = (*cur)->bb;
        ImVec2 fc = from.GetCenter();
        float best = FLT_MAX;
        for (auto* i : c) {
            if (i == *cur) continue;
            ImVec2 ic = i->bb.GetCenter();
            float along = up ? fc.y - ic.y : down ? ic.y - fc.y : left ? fc.x - ic.x : ic.x - fc.x;
            if (along <= 1.0f) continue;
            float gap = (up || down) ? std::max({0.0f, i->bb.Min.x - from.Max.x, from.Min.x - i->bb.Max.x})
                                     : std::max({0.0f, i->bb.Min.y - from.Max.y, from.Min.y - i->bb.Max.y});
            float across = (up || down) ? std::fabs(ic.x - fc.x) : std::fabs(ic.y - fc.y);
            float score = along + 3.0f * gap + 0.1f * across;
            if (score < best) best = score, target = i;
        }
        // Nothing that way: the neighbour in drawing order, so every control can be reached.
        if (!target) target = (down || right) ? c[(at + 1) % n] : c[(at + n - 1) % n];
    }
    if (target && target->id != f.id) {
        if (wantsText_ && ImGui::GetActiveID() != 0) ImGui::ClearActiveID();  // leaving a field ends its edit
        f.id = target->id;
    }
}

// ============================================================================================ fonts

void GuiContext::BuildFonts() {
    ImGuiIO& io = ImGui::GetIO();
    for (auto& w : wanted_)
        if (baked_.size() < kMaxBakedFonts) baked_.push_back(w);
    wanted_.clear();
    io.Fonts->Clear();
    // The atlas reads each face's bytes where the Font holds them: marked as the atlas's own, or it would
    // copy the whole file once per size baked (a few megabytes at the moment of baking), and taken back
    // before the atlas lets go of its inputs, so that it never frees them.
    auto giveBackFaces = [&] {
        for (ImFontConfig& c : io.Fonts->ConfigData)
            for (auto& b : baked_)
                if (!b.face->builtIn() && c.FontData == b.face->data().data()) c.FontData = nullptr;
    };
    for (auto& b : baked_) {
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = true;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        cfg.SizePixels = float(b.size);
        if (b.face->builtIn()) {
            b.font = io.Fonts->AddFontDefault(&cfg);
        } else {
            auto& bytes = b.face->data();
            b.font = io.Fonts->AddFontFromMemoryTTF(const_cast<uint8_t*>(bytes.data()), int(bytes.size()),
                                                    float(b.size), &cfg, kGlyphRanges);
        }
    }
    if (!io.Fonts->Build()) {
        // A face the font builder could not read: keep only the built-in font so the GUI still runs.
        Log::Error("GUI: a font could not be baked; falling back to the built-in font");
        giveBackFaces();
        io.Fonts->Clear();
        static const std::shared_ptr<Font> builtIn = std::make_shared<Font>();
        baked_.assign(1, {builtIn, kDefaultFontSize, nullptr});
        ImFontConfig cfg;
        cfg.SizePixels = float(kDefaultFontSize);
        baked_[0].font = io.Fonts->AddFontDefault(&cfg);
        io.Fonts->Build();
    }
    giveBackFaces();
    io.Fonts->ClearInputData();
    io.FontDefault = baked_.front().font;
    if (glReady_) {
        if (RenderDevice::IsAvailable() && RenderDevice::Generation() == glGeneration_) {
            gl_.UploadFonts(*io.Fonts);
            glFontsStale_ = false;
        } else {
            glFontsStale_ = true;
        }
    }
}

GuiContext::FontUse GuiContext::FontFor(const GUIStyle& style) {
    const GUISkin& skin = GUI::skin();
    const std::shared_ptr<Font>& face = style.font ? style.font : (skin.font ? skin.font : Font::Default());
    return FontFor(face, float(style.fontSize > 0 ? style.fontSize : skin.fontSize));
}

GuiContext::FontUse GuiContext::FontFor(const std::shared_ptr<Font>& faceIn, float pixels) {
    const std::shared_ptr<Font>& face = faceIn ? faceIn : Font::Default();
    if (!(pixels > 0)) pixels = kDefaultFontSize;
    int key = std::clamp(int(std::lround(pixels)), 4, 256);
    const BakedFont* near = nullptr;
    for (const auto& b : baked_) {
        if (b.face != face) continue;
        if (b.size == key) return {b.font, float(key)};
        if (!near || std::abs(b.size - key) < std::abs(near->size - key)) near = &b;
    }
    // Not baked yet: bake it before the next frame; until then draw the nearest size scaled.
    bool asked =
        std::any_of(wanted_.begin(), wanted_.end(), [&](auto& w) { return w.face == face && w.size == key; });
    if (!asked) {
        if (baked_.size() + wanted_.size() < kMaxBakedFonts) {
            wanted_.push_back({face, key, nullptr});
        } else if (!warnedFontCap_) {
            warnedFontCap_ = true;
            Log::Warning("GUI: more than " + std::to_string(kMaxBakedFonts) +
                         " font sizes in use; further sizes are drawn scaled");
        }
    }
    if (!near) near = &baked_.front();
    return {near->font, pixels};
}

// ============================================================================================ drawing
// helpers

Vector2 GuiContext::origin() const { return origins.empty() ? Vector2{} : origins.back(); }

ImRect GuiContext::ToScreen(const Rect& r) const {
    Vector2 o = origin();
    float w = std::max(0.0f, r.width), h = std::max(0.0f, r.height);
    return ImRect(o.x + r.x, o.y + r.y, o.x + r.x + w, o.y + r.y + h);
}

ImGuiID GuiContext::ControlId(GuiDrawKind kind, const Rect& local) {
    struct Key {
        int kind;
        float x, y, w, h;
    } k{int(kind), local.x, local.y, local.width, local.height};
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImGuiID base = ImHashData(&k, sizeof k, window->IDStack.back());
    int n = idUses_[base]++;
    ImGuiID id = n == 0 ? base : ImHashData(&n, sizeof n, base);
    ImGui::KeepAliveID(id);  // a held control stays active only while it is submitted every frame
    // SkipNext names the next control asked for, drawn or clipped.
    focus.skipThis = focus.skipNext;
    focus.skipNext = false;
    return id;
}

ImU32 GuiContext::Tinted(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ToVec4(c * GUI::color)); }

void GuiContext::DrawFrame(const ImRect& bb, const GUIStyle& style, const GUIStyleState& state) {
    ImDrawList* dl = drawList();
    if (state.fill.a > 0) dl->AddRectFilled(bb.Min, bb.Max, Tinted(state.fill), style.rounding);
    if (state.background)
        DrawImage(bb, state.background.get(), ScaleMode::StretchToFill, TintedColor(Color::White()));
    if (style.borderWidth > 0 && state.borderColor.a > 0)
        dl->AddRect(bb.Min, bb.Max, Tinted(state.borderColor), style.rounding, 0, style.borderWidth);
}

void GuiContext::DrawText(const ImRect& bb, std::string_view text, const GUIStyle& style,
                          const Color& color) {
    if (text.empty()) return;
    const RectOffset& p = style.padding;
    ImRect content(bb.Min.x + p.left, bb.Min.y + p.top, bb.Max.x - p.right, bb.Max.y - p.bottom);
    DrawTextIn(content, bb, text, FontFor(style), style.alignment, style.wordWrap, color);
}

namespace {
struct TextLine {
    const char* begin;
    const char* end;
    float width;
};

// Breaks text into lines at '\n' and, when wrapping, at word boundaries within `wrapWidth`.
void BreakLines(const GuiContext::FontUse& f, std::string_view text, float wrapWidth,
                ImVector<TextLine>& out) {
    const char* s = text.data();
    const char* end = s + text.size();
    float scale = f.size / f.font->FontSize;
    while (s < end) {
        const char* nl = static_cast<const char*>(std::memchr(s, '\n', size_t(end - s)));
        const char* lineEnd = nl ? nl : end;
        const char* brk = lineEnd;
        if (wrapWidth > 0) {
            brk = f.font->CalcWordWrapPositionA(scale, s, lineEnd, wrapWidth);
            if (brk <= s) {  // one glyph wider than the line: take it anyway so the text moves on
                unsigned int c = 0;
                brk = s + std::max(1, ImTextCharFromUtf8(&c, s, lineEnd));
            }
        }
        out.push_back({s, brk, f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, s, brk).x});
        s = brk;
        if (brk < lineEnd)
            while (s < lineEnd && (*s == ' ' || *s == '\t')) ++s;
        if (s >= lineEnd && nl) s = nl + 1;
    }
}
}  // namespace

void GuiContext::DrawTextIn(const ImRect& content, const ImRect& clip, std::string_view text,
                            const FontUse& f, TextAnchor anchor, bool wrap, const Color& color) {
    if (text.empty() || !f.font) return;
    ImVector<TextLine> lines;
    BreakLines(f, text, wrap ? std::max(1.0f, content.GetWidth()) : -1.0f, lines);
    int a = int(anchor), col = a % 3, row = a / 3;
    float lineHeight = f.size;
    float total = lineHeight * float(lines.Size);
    float y = row == 0
                  ? content.Min.y
                  : (row == 1 ? content.Min.y + (content.GetHeight() - total) * 0.5f : content.Max.y - total);
    ImU32 c = Tinted(color);
    ImVec4 clipRect(clip.Min.x, clip.Min.y, clip.Max.x, clip.Max.y);
    ImDrawList* dl = drawList();
    for (const auto& line : lines) {
        float x = col == 0 ? content.Min.x
                           : (col == 1 ? content.Min.x + (content.GetWidth() - line.width) * 0.5f
                                       : content.Max.x - line.width);
        dl->AddText(f.font, f.size, ImVec2(std::floor(x + 0.5f), std::floor(y + 0.5f)), c, line.begin,
                    line.end, 0.0f, &clipRect);
        y += lineHeight;
    }
}

float GuiContext::TextHeight(std::string_view text, const GUIStyle& style, float width) {
    FontUse f = FontFor(style);
    int lines = 1;
    if (!text.empty()) {
        ImVector<TextLine> out;
        float wrap =
            style.wordWrap ? std::max(1.0f, width - style.padding.left - style.padding.right) : -1.0f;
        BreakLines(f, text, wrap, out);
        lines = std::max(1, out.Size);
    }
    return f.size * float(lines) + style.padding.top + style.padding.bottom;
}

void GuiContext::DrawImage(const ImRect& bb, Texture* tex, ScaleMode mode, const Color& color) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0 || bb.GetWidth() <= 0 || bb.GetHeight() <= 0) return;
    ImVec2 p0 = bb.Min, p1 = bb.Max;
    // Pixel rows count from the bottom, so the top of the picture is v = 1.
    ImVec2 uv0(0, 1), uv1(1, 0);
    float texAspect = float(tex->width()) / float(tex->height());
    float boxAspect = bb.GetWidth() / bb.GetHeight();
    if (mode == ScaleMode::ScaleToFit) {
        if (texAspect > boxAspect) {
            float h = bb.GetWidth() / texAspect;
            p0.y += (bb.GetHeight() - h) * 0.5f;
            p1.y = p0.y + h;
        } else {
            float w = bb.GetHeight() * texAspect;
            p0.x += (bb.GetWidth() - w) * 0.5f;
            p1.x = p0.x + w;
        }
    } else if (mode == ScaleMode::ScaleAndCrop) {
        if (texAspect > boxAspect) {
            float cut = (1 - boxAspect / texAspect) * 0.5f;
            uv0.x = cut;
            uv1.x = 1 - cut;
        } else {
            float cut = (1 - texAspect / boxAspect) * 0.5f;
            uv0.y = 1 - cut;
            uv1.y = cut;
        }
    }
    const ImU32 col = ImGui::ColorConvertFloat4ToU32(ToVec4(color));
    // A large, mostly transparent picture is drawn as the rectangles around its visible parts.
    auto* t2 = dynamic_cast<Texture2D*>(tex);
    bool whole = true;
    const std::vector<ImageCoverage::Span>* spans =
        t2 && (p1.x - p0.x) * (p1.y - p0.y) >= kCutMinPixels ? coverage_.For(*t2, whole) : nullptr;
    if (!spans || whole) {
        drawList()->AddImage(TextureFor(tex), p0, p1, uv0, uv1, col);
        return;
    }
    if (spans->empty()) return;
    // Texel rectangles to screen and back to uv through the quad's own mapping (u and v each linear in x, y).
    const float tw = float(t2->width()), th = float(t2->height());
    const float umin = std::min(uv0.x, uv1.x), umax = std::max(uv0.x, uv1.x);
    const float vmin = std::min(uv0.y, uv1.y), vmax = std::max(uv0.y, uv1.y);
    ImDrawList* dl = drawList();
    const ImTextureID id = TextureFor(tex);
    dl->PushTextureID(id);
    for (const ImageCoverage::Span& s : *spans) {
        const float ua = std::max(umin, float(s.x0) / tw), ub = std::min(umax, float(s.x1) / tw);
        const float va = std::max(vmin, float(s.y0) / th), vb = std::min(vmax, float(s.y1) / th);
        if (ua >= ub || va >= vb) continue;
        auto sx = [&](float u) { return p0.x + (u - uv0.x) / (uv1.x - uv0.x) * (p1.x - p0.x); };
        auto sy = [&](float v) { return p0.y + (v - uv0.y) / (uv1.y - uv0.y) * (p1.y - p0.y); };
        ImVec2 a(sx(ua), sy(vb)), b(sx(ub), sy(va));  // v grows upwards, y downwards
        ImVec2 uva(ua, vb), uvb(ub, va);
        if (a.x > b.x) std::swap(a.x, b.x), std::swap(uva.x, uvb.x);
        if (a.y > b.y) std::swap(a.y, b.y), std::swap(uva.y, uvb.y);
        dl->PrimReserve(6, 4);
        dl->PrimRectUV(a, b, uva, uvb, col);
    }
    dl->PopTextureID();
}

// ============================================================================================ textures

ImTextureID GuiContext::TextureFor(Texture* tex) {
    Texture* use = tex;
    if (glReady_) {
        auto* t2 = dynamic_cast<Texture2D*>(tex);
        if (t2 && t2->width() * t2->height() <= kSnapshotMaxPixels) {
            if (snapshotsUsed_ == snapshots_.size()) snapshots_.push_back(std::make_unique<Texture2D>(1, 1));
            Texture2D* copy = snapshots_[snapshotsUsed_++].get();
            if (copy->width() != t2->width() || copy->height() != t2->height())
                copy->Resize(t2->width(), t2->height());
            if (copy->GetPixels32() != t2->GetPixels32()) {
                copy->SetPixels32(t2->GetPixels32());
                copy->Apply();
            }
            copy->filterMode = t2->filterMode;
            copy->wrapMode = t2->wrapMode;
            use = copy;
        }
    }
    passTextures_.insert(use);
    return static_cast<ImTextureID>(use);
}

GuiDrawRecord& GuiContext::Record(GuiDrawKind kind, const ImRect& bb, std::string_view text) {
    GuiDrawRecord& r = log_.emplace_back();
    r.kind = kind;
    r.rect = {bb.Min.x, bb.Min.y, bb.GetWidth(), bb.GetHeight()};
    r.text = text;
    r.tint = GUI::color;
    r.windowId = windowId();
    return r;
}

// ============================================================================================ GL drawing

void GuiContext::DrawWithGL() {
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || data->CmdListsCount == 0) return;
    // Our textures travel through the draw data as pointers; the GL backend wants GL names. Binding each
    // one also performs its pending upload.
    glActiveTexture(GL_TEXTURE0);
    for (int i = 0; i < data->CmdListsCount; ++i) {
        for (ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) {
            if (cmd.UserCallback || !passTextures_.count(cmd.TextureId)) continue;
            auto* tex = static_cast<Texture*>(cmd.TextureId);
            GLint name = 0;
            if (tex->BindForSampling()) glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
            if (name == 0) cmd.ElemCount = 0;  // nothing to sample: draw nothing rather than a white block
            cmd.TextureId = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name));
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    gl_.Render(*data, fonts.TexID, fonts.TexUvWhitePixel);
    GLState::Reset();  // the backend changed GL state behind the renderer's cache
}

void GuiContext::ReleaseGpu() {
    if (!glReady_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(im_);
    ImGuiIO& io = ImGui::GetIO();
    if (RenderDevice::IsAvailable() && RenderDevice::Generation() != glGeneration_) {
        // Another context is current: our names mean nothing there. Drop them unreleased.
        gl_.Forget();
    } else {
        // Our context is current (or none is, and the calls go nowhere).
        gl_.Stop();
    }
    io.BackendRendererName = nullptr;
    io.Fonts->SetTexID(nullptr);
    snapshots_.clear();
    glReady_ = false;
    if (previous && previous != im_) ImGui::SetCurrentContext(previous);
}

}  // namespace chicane
