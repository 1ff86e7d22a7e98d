#pragma once
// How the race screens (lights, HUD, results, standings) size and colour themselves: one text scale for a
// screen size, drawn from the same reference screen as the retained UI (1280 x 720), so they grow and
// shrink with it; and the few styles they draw with, made from the current skin.
//
// The scale is the retained UI's (the geometric mean of the width and height ratios), but never below
// kMinScale, so text stays readable on small screens (about 13 px at 800 x 480).
#include "platform/engine/Math.h"
#include "platform/gui/GUIStyle.h"

namespace chicane {

class ScreenStyle {
public:
    static constexpr float kReferenceWidth = 1280.0f, kReferenceHeight = 720.0f;
    static constexpr float kMinScale = 0.7f;

    // Screen pixels per reference pixel of the retained UI on a screen of that size (its canvas scale).
    static float CanvasScale(int screenWidth, int screenHeight);
    // The race screens' scale: the canvas scale, at least kMinScale.
    static float Scale(int screenWidth, int screenHeight);
    // A font size in whole pixels for `referencePixels` at `scale` (whole sizes keep the baked fonts few).
    static int FontPixels(float referencePixels, float scale);

    // A label style of the current skin with that size, placement and text colour; no wrapping.
    static GUIStyle Text(int pixels, TextAnchor anchor, Color color = Color::White());
    // A filled area: `fill` in every state, corners rounded by `rounding` pixels.
    static GUIStyle Panel(Color fill, float rounding = 0);
    // A button of the current skin with that font size, its caption centred.
    static GUIStyle Button(int pixels);

    // The colours the screens share.
    static constexpr Color kPanel{0.03f, 0.05f, 0.08f, 0.72f};        // HUD parts over the race
    static constexpr Color kScreen{0.03f, 0.05f, 0.08f, 0.9f};        // screens of their own
    static constexpr Color kHighlight{1.0f, 0.82f, 0.25f, 1.0f};      // the player's own rows and texts
    static constexpr Color kHighlightRow{1.0f, 0.82f, 0.25f, 0.22f};  // behind the player's row
    static constexpr Color kDim{0.72f, 0.76f, 0.82f, 1.0f};           // captions and headings
    static constexpr Color kFastest{0.78f, 0.45f, 1.0f, 1.0f};        // the race's fastest lap
};

}  // namespace chicane
