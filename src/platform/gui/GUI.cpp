/*
 * Draws immediate-mode controls on top of Dear ImGui. A control call draws, takes input and
 * returns the new value in one go, so the caller must keep that value and pass it in again next
 * time. The controls fetch the current GuiContext, turn their rectangle into screen pixels, draw
 * through the context and leave a GuiDrawRecord of what was shown; without a context they hand
 * back their input or false. Window pushes its frame, origin and layout on the context's stacks
 * around the content callback, and DragWindow works on the top frame.
 */
#include "platform/gui/GUI.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/engine/StaticState.h"
#include "platform/gui/GuiContext.h"
#include "platform/gui/GuiSystem.h"

namespace chicane {

Color GUI::color = Color::White();

namespace {
// A null g_skin means the default is wanted; currentSkin() makes it on first demand.
std::shared_ptr<GUISkin> g_skin, g_defaultSkin;

const bool kReset = RegisterStaticReset([] { GUI::ResetStatics(); });

constexpr ImGuiWindowFlags kWindowFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;

GuiContext* Use(const char* caller) { return GuiSystem::Use(caller); }

// Held wins over hovered, and `on` switches to the second set of looks.
const GUIStyleState& PickState(const GUIStyle& s, bool on, bool hovered, bool held) {
    if (on) return held ? s.onActive : (hovered ? s.onHover : s.onNormal);
    return held ? s.active : (hovered ? s.hover : s.normal);
}

bool Visible(const ImRect& bb) { return bb.Overlaps(ImGui::GetCurrentWindow()->ClipRect); }

ImRect Inset(const ImRect& bb, const RectOffset& p) {
    return ImRect(bb.Min.x + p.left, bb.Min.y + p.top, bb.Max.x - p.right, bb.Max.y - p.bottom);
}

// Shared by the text and image buttons. A button that ImGui clips away draws nothing, leaves no
// record and answers false.
bool ButtonImpl(GuiContext& g, const Rect& r, std::string_view text, Texture* image, const GUIStyle& style) {
    ImRect bb = g.ToScreen(r);
    ImGuiID id = g.ControlId(GuiDrawKind::Button, r);
    if (!ImGui::ItemAdd(bb, id)) return false;
    bool hovered = false, held = false;
    bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    const bool focused = g.Focusable(id, bb, GuiDrawKind::Button);
    // Activation through the focus counts as a press just like a click. The |= still makes the
    // call when the mouse has already pressed.
    pressed |= g.TakeActivation(id);
    const GUIStyleState& st = PickState(style, false, hovered || focused, held);
    g.DrawFrame(bb, style, st);
    // An image starts from white so that the style's text colour does not stain it.
    Color content = GuiContext::TintedColor(image ? Color::White() : st.textColor);
    if (image)
        g.DrawImage(Inset(bb, style.padding), image, ScaleMode::ScaleToFit, content);
    else
        g.DrawText(bb, text, style, st.textColor);
    if (focused) g.DrawFocusFrame(bb);
    GuiDrawRecord& rec = g.Record(GuiDrawKind::Button, bb, text);
    rec.texture = image;
    rec.color = content;
    rec.hovered = hovered;
    rec.held = held;
    rec.pressed = pressed;
    rec.focused = focused;
    return pressed;
}

void LabelImpl(GuiContext& g, const Rect& r, std::string_view text, Texture* image, const GUIStyle& style,
               GuiDrawKind kind) {
    ImRect bb = g.ToScreen(r);
    // Labels take no input and are not added as ImGui items, so they need their own clipping test.
    if (!Visible(bb)) return;
    g.DrawFrame(bb, style, style.normal);
    Color content = GuiContext::TintedColor(image ? Color::White() : style.normal.textColor);
    if (image)
        g.DrawImage(Inset(bb, style.padding), image, ScaleMode::ScaleToFit, content);
    else
        g.DrawText(bb, text, style, style.normal.textColor);
    GuiDrawRecord& rec = g.Record(kind, bb, text);
    rec.texture = image;
    rec.color = content;
}

struct TextEditState {
    std::string* text;
    int maxChars;
};

int TextEditCallback(ImGuiInputTextCallbackData* d) {
    auto* st = static_cast<TextEditState*>(d->UserData);
    // ImGui edits the string's own memory. Resizing may move that memory, so the new address has
    // to be handed back.
    if (d->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        st->text->resize(size_t(d->BufTextLen));
        d->Buf = st->text->data();
    } else if (d->EventFlag == ImGuiInputTextFlags_CallbackEdit && st->maxChars > 0) {
        // Over the limit: take back the characters just typed before the cursor.
        int chars = ImTextCountCharsFromUtf8(d->Buf, d->Buf + d->BufTextLen);
        // With a limit of 5, pasting "xyz" after "ab" in "abcd" gives "abxyzcd" with the cursor at
        // 5. The loop takes out z, then y, and leaves "abxcd": the text that stood after the
        // cursor is kept.
        int pos = d->CursorPos;
        while (chars > st->maxChars && pos > 0) {
            // Steps back over UTF-8 continuation bytes (10xxxxxx), so a character of several bytes
            // goes as a whole.
            int start = pos - 1;
            while (start > 0 && (static_cast<unsigned char>(d->Buf[start]) & 0xC0) == 0x80) --start;
            d->DeleteChars(start, pos - start);
            pos = start;
            --chars;
        }
    }
    return 0;
}

}  // namespace

// ============================================================================================ skin and tint

const std::shared_ptr<GUISkin>& GUI::currentSkin() {
    // The default skin is held apart from the current one, so changes made to it are still there
    // when SetSkin(nullptr) brings it back. Only ResetStatics drops it.
    if (!g_skin) {
        if (!g_defaultSkin) g_defaultSkin = std::make_shared<GUISkin>();
        g_skin = g_defaultSkin;
    }
    return g_skin;
}

GUISkin& GUI::skin() { return *currentSkin(); }

void GUI::SetSkin(std::shared_ptr<GUISkin> s) {
    if (s)
        g_skin = std::move(s);
    else
        g_skin = nullptr;  // currentSkin() brings back the default
}

void GUI::ResetStatics() {
    color = Color::White();
    g_skin = nullptr;
    g_defaultSkin = nullptr;
}

void GUI::Outline(const Rect& r, const Color& colour, float thickness) {
    GUIStyle style;
    style.borderWidth = thickness;
    style.rounding = 4;
    style.normal.fill = {0, 0, 0, 0};
    style.normal.borderColor = colour;
    // The border is stroked on the box's edge: half a thickness in keeps all of it inside `r`.
    GuiContext* g = Use("GUI::Outline");
    if (!g) return;
    const float m = thickness * 0.5f;
    // A thickness of 4 turns a 100 by 50 box at (0, 0) into 96 by 46 at (2, 2); the stroke then
    // reaches 2 outwards, just to the edge of `r`.
    ImRect bb = g->ToScreen({r.x + m, r.y + m, r.width - 2 * m, r.height - 2 * m});
    g->DrawFrame(bb, style, style.normal);
    // The record holds the full rectangle asked for, not the inset one that was stroked.
    g->Record(GuiDrawKind::Box, g->ToScreen(r), {});
}

void GUI::ShowNotice(std::string text, float seconds) {
    // Without a current context the notice is dropped.
    if (GuiContext* g = GuiSystem::ContextOfCurrent()) g->ShowNotice(std::move(text), seconds);
}

// ============================================================================================ controls

bool GUI::Button(const Rect& r, std::string_view text) { return Button(r, text, skin().button); }
bool GUI::Button(const Rect& r, std::string_view text, const GUIStyle& style) {
    GuiContext* g = Use("GUI::Button");
    return g && ButtonImpl(*g, r, text, nullptr, style);
}
bool GUI::Button(const Rect& r, Texture* image) { return Button(r, image, skin().button); }
bool GUI::Button(const Rect& r, Texture* image, const GUIStyle& style) {
    GuiContext* g = Use("GUI::Button");
    return g && ButtonImpl(*g, r, {}, image, style);
}

void GUI::Label(const Rect& r, std::string_view text) { Label(r, text, skin().label); }
void GUI::Label(const Rect& r, std::string_view text, const GUIStyle& style) {
    if (GuiContext* g = Use("GUI::Label")) LabelImpl(*g, r, text, nullptr, style, GuiDrawKind::Label);
}
void GUI::Label(const Rect& r, Texture* image) { Label(r, image, skin().label); }
void GUI::Label(const Rect& r, Texture* image, const GUIStyle& style) {
    if (GuiContext* g = Use("GUI::Label")) LabelImpl(*g, r, {}, image, style, GuiDrawKind::Label);
}

void GUI::Box(const Rect& r, std::string_view text) { Box(r, text, skin().box); }
void GUI::Box(const Rect& r, std::string_view text, const GUIStyle& style) {
    if (GuiContext* g = Use("GUI::Box")) LabelImpl(*g, r, text, nullptr, style, GuiDrawKind::Box);
}

void GUI::DrawTexture(const Rect& r, Texture* image, ScaleMode mode) {
    GuiContext* g = Use("GUI::DrawTexture");
    // A null image is allowed: nothing is drawn or recorded.
    if (!g || !image) return;
    ImRect bb = g->ToScreen(r);
    if (!Visible(bb)) return;
    Color c = GuiContext::TintedColor(Color::White());
    g->DrawImage(bb, image, mode, c);
    GuiDrawRecord& rec = g->Record(GuiDrawKind::Texture, bb, {});
    rec.texture = image;
    rec.color = c;
}

std::string GUI::TextField(const Rect& r, const std::string& text, int maxLength) {
    return TextField(r, text, maxLength, skin().textField);
}
// Edits a copy of `text` and returns it. ImGui's own frame is made invisible and the style's frame
// is drawn beneath the text afterwards, when focus and hover are known. The pushes in the middle
// must be matched by the pops after the input call, or the settings would leak into later
// controls.
std::string GUI::TextField(const Rect& r, const std::string& text, int maxLength, const GUIStyle& style,
                           bool* editingEnded) {
    // Set first, so the early returns below leave it defined.
    if (editingEnded) *editingEnded = false;
    GuiContext* g = Use("GUI::TextField");
    if (!g) return text;
    ImRect bb = g->ToScreen(r);
    ImGuiID id = g->ControlId(GuiDrawKind::TextField, r);
    if (!Visible(bb)) return text;
    GuiContext::FontUse f = g->FontFor(style);

    std::string buffer = text;
    // A maxLength of zero or less means no limit.
    if (maxLength > 0 && ImTextCountCharsFromUtf8(buffer.c_str(), nullptr) > maxLength) {
        // Keep the first maxLength characters of text that came in too long.
        const char* s = buffer.c_str();
        for (int n = 0; n < maxLength && *s; ++n) {
            unsigned int c = 0;
            // Moves on by at least one byte, so the loop gets ahead even if the decoder reports
            // none.
            s += std::max(1, ImTextCharFromUtf8(&c, s, nullptr));
        }
        buffer.resize(size_t(s - buffer.c_str()));
    }
    TextEditState st{&buffer, maxLength};
    ImDrawList* dl = g->drawList();
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);  // the text goes over the frame, which is drawn once the state is known
    ImGui::PushID(int(id));
    ImGui::PushFont(f.font);
    // The font is baked at FontSize and scaled to the size wanted: 20 from a face baked at 16
    // gives 1.25.
    float scale = f.size / f.font->FontSize;
    ImGui::SetWindowFontScale(scale);
    // Centres the line: a field 40 high with text of 20 gets 10 above it. Text taller than the
    // field gets none.
    float padY = std::max(0.0f, (bb.GetHeight() - f.size) * 0.5f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.padding.left, padY));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
    ImGuiID fieldId = ImGui::GetID("##field");
    // Asked before the input runs, because the text colour has to be pushed ahead of it. When
    // focus changes, the text colour therefore follows one pass after the frame, which uses the
    // newer `focused`.
    bool focusedBefore = ImGui::GetActiveID() == fieldId;
    const bool keyFocus = g->Focusable(id, bb, GuiDrawKind::TextField);
    if (g->TakeActivation(id) && !focusedBefore) ImGui::SetKeyboardFocusHere();  // edits from the next pass
    const GUIStyleState& textState = focusedBefore ? style.focused : style.normal;
    ImGui::PushStyleColor(ImGuiCol_Text, GuiContext::Tinted(textState.textColor));
    ImGui::SetCursorScreenPos(bb.Min);
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_NoUndoRedo;
    if (maxLength > 0) flags |= ImGuiInputTextFlags_CallbackEdit;
    // The size passed is the string's whole capacity plus the terminator, so ImGui can type into
    // spare room and calls back for a resize only when that runs out.
    bool changed = ImGui::InputTextEx("##field", nullptr, buffer.data(), int(buffer.capacity()) + 1,
                                      bb.GetSize(), flags, TextEditCallback, &st);
    bool focused = ImGui::IsItemActive();
    bool hovered = ImGui::IsItemHovered();
    // This and the two queries above speak of the last item, so they must come before another item
    // is added.
    if (editingEnded) *editingEnded = ImGui::IsItemDeactivated();
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(3);
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
    ImGui::PopID();
    // Brings the string's length back to the terminator, where the edited text ends.
    buffer.resize(std::strlen(buffer.c_str()));

    // Channel 0 lies under channel 1, so after the merge the frame is behind the text although it
    // was drawn later.
    dl->ChannelsSetCurrent(0);
    g->DrawFrame(bb, style, focused ? style.focused : (hovered || keyFocus ? style.hover : style.normal));
    dl->ChannelsMerge();
    if (keyFocus) g->DrawFocusFrame(bb);

    GuiDrawRecord& rec = g->Record(GuiDrawKind::TextField, bb, buffer);
    rec.focused = keyFocus;
    rec.color = GuiContext::TintedColor(textState.textColor);
    rec.hovered = hovered;
    rec.on = focused;
    // Typing that the limit took straight back leaves the text equal and is not reported as a
    // change.
    rec.pressed = changed && buffer != text;
    return buffer;
}

bool GUI::Toggle(const Rect& r, bool value, std::string_view text) {
    return Toggle(r, value, text, skin().toggle);
}
// Returns the flipped value on a click or a focus activation, otherwise the value passed in. The
// whole row reacts, not just the check box.
bool GUI::Toggle(const Rect& r, bool value, std::string_view text, const GUIStyle& style) {
    GuiContext* g = Use("GUI::Toggle");
    if (!g) return value;
    ImRect bb = g->ToScreen(r);
    ImGuiID id = g->ControlId(GuiDrawKind::Toggle, r);
    if (!ImGui::ItemAdd(bb, id)) return value;
    bool hovered = false, held = false;
    bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    const bool focused = g->Focusable(id, bb, GuiDrawKind::Toggle);
    pressed |= g->TakeActivation(id);
    // Flipped before the look is picked, so the new state shows in the same pass.
    if (pressed) value = !value;
    const GUIStyleState& st = PickState(style, value, hovered || focused, held);
    // The check box stands in the left padding, centred on the row.
    float side = std::clamp(std::min(bb.GetHeight(), style.padding.left) - 6.0f, 8.0f, 40.0f);
    // A row 30 high with 28 of left padding gives a side of 22, and the box starts 4 below the
    // top. The floor keeps its top edge on a whole pixel.
    ImVec2 boxMin(bb.Min.x + 2.0f, std::floor(bb.Min.y + (bb.GetHeight() - side) * 0.5f));
    ImRect box(boxMin, ImVec2(boxMin.x + side, boxMin.y + side));
    g->DrawFrame(box, style, st);
    // An inset of 18% on both sides leaves 64% of the box for the mark.
    if (value)
        ImGui::RenderCheckMark(g->drawList(), ImVec2(box.Min.x + side * 0.18f, box.Min.y + side * 0.18f),
                               GuiContext::Tinted(st.textColor), side * 0.64f);
    g->DrawText(bb, text, style, st.textColor);
    if (focused) g->DrawFocusFrame(bb);
    GuiDrawRecord& rec = g->Record(GuiDrawKind::Toggle, bb, text);
    rec.color = GuiContext::TintedColor(st.textColor);
    rec.focused = focused;
    rec.hovered = hovered;
    rec.held = held;
    rec.pressed = pressed;
    rec.on = value;
    return value;
}

float GUI::HorizontalSlider(const Rect& r, float value, float leftValue, float rightValue) {
    return HorizontalSlider(r, value, leftValue, rightValue, skin().horizontalSlider,
                            skin().horizontalSliderThumb);
}
// leftValue may be larger than rightValue; the slider then counts down from left to right.
// Dragging sets the value from the pointer, and focus steps are added after it.
float GUI::HorizontalSlider(const Rect& r, float value, float leftValue, float rightValue,
                            const GUIStyle& slider, const GUIStyle& thumb) {
    GuiContext* g = Use("GUI::HorizontalSlider");
    if (!g) return value;
    ImRect bb = g->ToScreen(r);
    ImGuiID id = g->ControlId(GuiDrawKind::Slider, r);
    if (!ImGui::ItemAdd(bb, id)) return value;
    bool hovered = false, held = false;
    ImGui::ButtonBehavior(bb, id, &hovered, &held);
    const bool focused = g->Focusable(id, bb, GuiDrawKind::Slider);
    // Without a fixed width the thumb is as wide as the bar is high, but not wider than the bar.
    float thumbW = std::min(bb.GetWidth(), thumb.fixedWidth > 0 ? thumb.fixedWidth : bb.GetHeight());
    // Kept at 1 or more, as the pointer position is divided by it.
    float travel = std::max(1.0f, bb.GetWidth() - thumbW);
    float before = value;
    if (held) {
        // Half a thumb is taken off so that the thumb's middle sits under the pointer. On a bar
        // 220 wide at x = 0 with a thumb of 20, travel is 200, and a pointer at 60 gives 0.25;
        // from 0 to 10 that is 2.5.
        float t = std::clamp((ImGui::GetIO().MousePos.x - bb.Min.x - thumbW * 0.5f) / travel, 0.0f, 1.0f);
        value = leftValue + (rightValue - leftValue) * t;
    }
    if (int step = g->TakeAdjust(id)) {
        // Keys and the d-pad move the slider in twentieths of its range.
        float lo = std::min(leftValue, rightValue), hi = std::max(leftValue, rightValue);
        // Makes a positive step move the thumb to the right on a reversed slider too: from 10 down
        // to 0, one step takes 5 to 4.5.
        float dir = rightValue >= leftValue ? 1.0f : -1.0f;
        value = std::clamp(value + float(step) * dir * (hi - lo) / 20.0f, lo, hi);
    }
    // A value outside the range is drawn at the nearer end but returned as it came, unless it is
    // dragged or stepped. Equal ends put the thumb at the left and avoid dividing by zero.
    float t = rightValue != leftValue ? std::clamp((value - leftValue) / (rightValue - leftValue), 0.0f, 1.0f)
                                      : 0.0f;
    float thumbX = bb.Min.x + travel * t;
    g->DrawFrame(bb, slider, slider.normal);
    // The filled part ends under the thumb's middle; a style with a clear onNormal fill has none.
    if (slider.onNormal.fill.a > 0)
        g->drawList()->AddRectFilled(bb.Min, ImVec2(thumbX + thumbW * 0.5f, bb.Max.y),
                                     GuiContext::Tinted(slider.onNormal.fill), slider.rounding);
    ImRect tb(thumbX, bb.Min.y, thumbX + thumbW, bb.Max.y);
    g->DrawFrame(tb, thumb, held ? thumb.active : (hovered || focused ? thumb.hover : thumb.normal));
    if (focused) g->DrawFocusFrame(bb);
    GuiDrawRecord& rec = g->Record(GuiDrawKind::Slider, bb, {});
    rec.focused = focused;
    rec.color = GuiContext::TintedColor(thumb.normal.fill);
    rec.hovered = hovered;
    rec.held = held;
    rec.pressed = value != before;
    rec.value = value;
    return value;
}

// ============================================================================================ windows

Rect GUI::Window(int id, const Rect& r, const std::function<void(int)>& content, std::string_view title) {
    return Window(id, r, content, title, skin().window);
}

// Returns where the window should stand next, which differs from `r` only if the content dragged
// it. The caller must pass the result in again for the move to last. What is pushed before the
// content runs is popped after it, in step with Begin and End.
Rect GUI::Window(int id, const Rect& r, const std::function<void(int)>& content, std::string_view title,
                 const GUIStyle& style) {
    GuiContext* g = Use("GUI::Window");
    if (!g) return r;
    char name[48];
    // ImGui knows a window by its name, so the name is built from the id alone and the title can
    // change freely.
    std::snprintf(name, sizeof name, "##gui-window-%d", id);
    // Windows stand in screen pixels wherever they are called from.
    ImGui::SetNextWindowPos(ImVec2(r.x, r.y));
    // ImGui takes a size of 0 as a wish to fit the content, hence at least 1.
    ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, r.width), std::max(1.0f, r.height)));
    ImGui::Begin(name, nullptr, kWindowFlags);
    g->windows.push_back({id, r, r, &style});
    // The origin makes the content's rectangles relative to the window's corner.
    g->origins.push_back({r.x, r.y});
    const RectOffset& p = style.padding;
    GuiContext::LayoutFrame frame;
    // A 300 by 200 window with padding 10 left and right, 30 on top and 10 below leaves an area of
    // 280 by 160 at (10, 30).
    frame.area = {p.left, p.top, r.width - p.left - p.right, r.height - p.top - p.bottom};
    frame.cursor = p.top;
    g->layouts.push_back(frame);
    size_t layoutDepth = g->layouts.size();

    ImRect bb(r.x, r.y, r.x + std::max(1.0f, r.width), r.y + std::max(1.0f, r.height));
    bool focused = ImGui::IsWindowFocused();
    const GUIStyleState& st = focused ? style.onNormal : style.normal;
    g->DrawFrame(bb, style, st);
    // An alignment of 7 leaves 1 and becomes 4 below: same column, middle row.
    int a = int(style.alignment) %
            3;  // the title keeps the style's horizontal placement, centred in the top band
    ImRect titleBand(bb.Min.x + p.left, bb.Min.y, bb.Max.x - p.right, bb.Min.y + p.top);
    g->DrawTextIn(titleBand, bb, title, g->FontFor(style), static_cast<TextAnchor>(3 + a), false,
                  st.textColor);
    GuiDrawRecord& rec = g->Record(GuiDrawKind::Window, bb, title);
    rec.color = GuiContext::TintedColor(st.textColor);
    rec.on = focused;
    // An index is kept, not the reference, because the content adds records of its own and a
    // growing list may move them.
    size_t logIndex = g->RecordCount() - 1;

    content(id);

    // Areas left open by the content would make the pops below take the wrong entries, so they are
    // closed here, layout and origin together.
    if (g->layouts.size() > layoutDepth) {
        Log::Warning("GUI: GUILayout::BeginArea without EndArea in window " + std::to_string(id));
        while (g->layouts.size() > layoutDepth) {
            g->layouts.pop_back();
            g->origins.pop_back();
        }
    }
    g->layouts.pop_back();
    g->origins.pop_back();
    // Copied out before the frame that holds it is popped.
    Rect result = g->windows.back().result;
    g->windows.pop_back();
    ImGui::End();
    GuiDrawRecord& done = g->RecordAt(logIndex);
    done.held = result != r;
    done.pressed = result != r;
    return result;
}

void GUI::DragWindow() {
    GuiContext* g = Use("GUI::DragWindow");
    if (!g) return;
    if (g->windows.empty()) {
        // Warns once per run, since this would otherwise be logged on every pass.
        static bool warned = false;
        if (!warned) {
            warned = true;
            Log::Warning("GUI::DragWindow was called outside a window function; it does nothing there");
        }
        return;
    }
    const Rect& r = g->windows.back().rect;
    // The handle is relative to the window, so (0, 0) with the full size makes all of it
    // draggable.
    DragWindow(Rect{0, 0, r.width, r.height});
}

void GUI::DragWindow(const Rect& handle) {
    GuiContext* g = Use("GUI::DragWindow");
    if (!g || g->windows.empty()) return;
    GuiContext::WindowFrame& w = g->windows.back();
    ImRect bb = g->ToScreen(handle);
    ImGuiID id = ImGui::GetID("##drag-window");
    if (!ImGui::ItemAdd(bb, id)) return;
    bool hovered = false, held = false;
    ImGui::ButtonBehavior(bb, id, &hovered, &held);
    if (!held) {
        // Forgets the grab point on release, so the next drag measures a new one.
        g->dragGrab.erase(w.id);
        return;
    }
    // The window follows the pointer at the place where it was grabbed.
    ImVec2 mouse = ImGui::GetIO().MousePos;
    auto it = g->dragGrab.find(w.id);
    // The offset is taken only when the drag begins. A window at (100, 50) grabbed at (130, 60)
    // stores (30, 10); with the pointer at (200, 100) it goes to (170, 90).
    if (it == g->dragGrab.end())
        it = g->dragGrab.emplace(w.id, ImVec2(mouse.x - w.rect.x, mouse.y - w.rect.y)).first;
    // Only `result` moves. `rect` keeps the place used for this pass, so what is already drawn
    // stays in line with what follows.
    w.result.x = mouse.x - it->second.x;
    w.result.y = mouse.y - it->second.y;
}

}  // namespace chicane
