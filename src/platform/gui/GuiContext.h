#pragma once
// Internal to the GUI module: the GUI library's state for one engine, the per-pass bookkeeping (windows,
// layout areas, control ids, the draw log) and the drawing helpers GUI and GUILayout share. This header
// brings in the GUI library; nothing outside src/platform/gui includes it.
//
// Sections of GuiContext.cpp: pass and frame, input, fonts, drawing helpers, textures, GL drawing.
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gui/GUI.h"
#include "platform/gui/GuiDrawRecord.h"
#include "platform/gui/GuiRenderer.h"
#include "platform/gui/ImageCoverage.h"

namespace chicane {

class Texture2D;

class GuiContext {
public:
    GuiContext();
    ~GuiContext();

    // ---- pass and frame ----
    // A new engine frame began: its clicks, keys and text go to the next GUI frame.
    void MarkFreshInput() {
        freshInput_ = true;
        focus.leaveAll = focus.leaveLeftRight = false;
    }
    void OpenPass();
    // Starts the GUI library's frame of this pass on the first control (so a pass nobody draws in costs
    // nothing). False if the pass is not open.
    bool EnsureFrame();
    void ClosePass();
    bool passOpen() const { return passOpen_; }
    bool wantsTextInput() const { return wantsText_; }

    // ---- windows and layout ----
    struct WindowFrame {
        int id = 0;
        Rect rect;    // as given this pass (screen pixels)
        Rect result;  // what the window call returns (moved by dragging)
        const GUIStyle* style = nullptr;
    };
    struct LayoutFrame {
        Rect area;         // in the coordinates of its window (or the screen)
        float cursor = 0;  // top of the next control
        float lastMargin = 0;
        bool first = true;
        bool explicitArea = false;  // opened by GUILayout::BeginArea
    };
    std::vector<WindowFrame> windows;
    std::vector<LayoutFrame> layouts;
    std::vector<Vector2> origins;  // screen position of the current coordinates' (0, 0)
    // Top-left of the current coordinates on screen (the window's corner inside a window function).
    Vector2 origin() const;
    int windowId() const { return windows.empty() ? -1 : windows.back().id; }
    ImRect ToScreen(const Rect& local) const;
    // A control's identity across passes: its kind and rectangle within its window, and which
    // repetition of both it is in this pass.
    ImGuiID ControlId(GuiDrawKind kind, const Rect& local);
    // Grab offsets of windows being dragged, by window id.
    std::unordered_map<int, ImVec2> dragGrab;

    // ---- fonts ----
    struct FontUse {
        ImFont* font = nullptr;
        float size = 14;
    };
    FontUse FontFor(const GUIStyle& style);
    FontUse FontFor(const std::shared_ptr<Font>& face, float pixels);

    // ---- drawing helpers (colours are multiplied by GUI::color) ----
    static ImU32 Tinted(const Color& c);
    static Color TintedColor(const Color& c) { return c * GUI::color; }
    ImDrawList* drawList() const { return ImGui::GetWindowDrawList(); }
    void DrawFrame(const ImRect& bb, const GUIStyle& style, const GUIStyleState& state);
    void DrawText(const ImRect& bb, std::string_view text, const GUIStyle& style, const Color& color);
    // Text laid out inside `content` by `anchor`, clipped to `clip`.
    void DrawTextIn(const ImRect& content, const ImRect& clip, std::string_view text, const FontUse& f,
                    TextAnchor anchor, bool wrap, const Color& color);
    // Height that `text` needs in `style` at `width` (padding included).
    float TextHeight(std::string_view text, const GUIStyle& style, float width);
    // Draws a picture into `bb` (multiplied by `color`, tint already applied by the caller).
    void DrawImage(const ImRect& bb, Texture* tex, ScaleMode mode, const Color& color);

    // ---- focus of keys and gamepad (GUIFocus is its public side) ----
    // Registers a control that can take the focus, in draw order; true when it holds the focus and the
    // highlight is shown (draw it highlighted).
    bool Focusable(ImGuiID id, const ImRect& bb, GuiDrawKind kind);
    // True once, for the focused control, in the pass in which Return or the gamepad's A chose it.
    bool TakeActivation(ImGuiID id);
    // Left (-1) or right (+1) asked of the focused control (sliders), taken so the focus stays; else 0.
    int TakeAdjust(ImGuiID id);
    // Draws the focus highlight around `bb`.
    void DrawFocusFrame(const ImRect& bb);
    struct FocusState {
        ImGuiID id = 0;              // the focused control (0: the first one drawn takes it)
        bool shown = false;          // keys or buttons were used last (a pointer hides the highlight)
        bool leaveAll = false;       // this frame every key belongs to the game
        bool leaveLeftRight = false; // this frame left and right belong to the game
        std::vector<int> modalLayers;  // open modal groups, innermost last (layer + 1)
        bool grabNext = false;       // the next focusable control takes the focus
        bool skipNext = false;       // the next control is left out (skipThis: the one being drawn)
        bool skipThis = false;
        // What this frame's keys ask, read in the frame's first GUI frame.
        bool next = false, previous = false, up = false, down = false, left = false, right = false;
        bool activate = false, navPass = false;
        ImGuiID editRequest = 0;     // a text field chosen by keys starts editing in the next pass
        Vector2 lastMouse{-1, -1};
        struct Item {
            ImGuiID id;
            ImRect bb;
            GuiDrawKind kind;
            int modal;  // 0 outside modal groups, else the group's layer + 1
        };
        std::vector<Item> items;  // this pass's focusable controls, in draw order
    };
    FocusState focus;

    // ---- notice ----
    void ShowNotice(std::string text, float seconds);

    // ---- draw log ----
    GuiDrawRecord& Record(GuiDrawKind kind, const ImRect& bb, std::string_view text);
    size_t RecordCount() const { return log_.size(); }
    GuiDrawRecord& RecordAt(size_t i) { return log_[i]; }
    const std::vector<GuiDrawRecord>& lastLog() const { return lastLog_; }
    int framesDrawn() const { return framesDrawn_; }

    // ---- GL ----
    bool drawsWithGL() const { return glReady_; }
    // Starts GL drawing (the programs, and on a software renderer the hand-over of the GUI's draws to the
    // shader helper) unless it has started or failed; true when the GUI can draw with GL. The first pass
    // does it when nobody did before.
    bool StartGL();
    void ReleaseGpu();

private:
    void CreateLibraryContext();
    void FeedInput(ImGuiIO& io);
    void ReadNavigation();
    void MoveFocus();
    void BuildFonts();
    ImTextureID TextureFor(Texture* tex);
    void DrawWithGL();

    ImGuiContext* im_ = nullptr;
    bool passOpen_ = false, frameOpen_ = false, freshInput_ = true, wantsText_ = false;
    bool releaseMouse_ = false;  // a click that came and went within one frame: release next
    bool releaseKeys_[ImGuiKey_COUNT] = {};
    std::unordered_map<ImGuiID, int> idUses_;
    std::string notice_;
    float noticeUntil_ = 0;  // unscaled time
    void DrawNotice();
    std::vector<GuiDrawRecord> log_, lastLog_;
    int framesDrawn_ = 0;

    struct BakedFont {
        std::shared_ptr<Font> face;
        int size = 14;
        ImFont* font = nullptr;
    };
    std::vector<BakedFont> baked_;
    std::vector<BakedFont> wanted_;  // sizes asked for this pass, baked before the next frame
    bool warnedFontCap_ = false;

    std::unordered_set<const void*> passTextures_;       // texture ids of this frame that are our textures
    std::vector<std::unique_ptr<Texture2D>> snapshots_;  // copies of small pictures as they were drawn
    size_t snapshotsUsed_ = 0;

    GuiRenderer gl_;
    ImageCoverage coverage_;
    bool glReady_ = false, glFailed_ = false, glFontsStale_ = false;
    uint64_t glGeneration_ = 0;
};

}  // namespace chicane
