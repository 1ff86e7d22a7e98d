#pragma once
// Where the race HUD's parts go on a screen of a given size, clear of everything else the race screen
// shows: the metrics panel (top left) and the in-race buttons (top right) of the race templates, the
// camera buttons at the left edge, the touch pedals and shift paddles, and the driving-aid icons.
//
// Landscape screens put the position, lap and times in the top strip between the metrics panel and the
// in-race buttons; where that strip is too narrow (portrait) they go below both, across the screen. The
// speedometer sits at the bottom between the aid icons and the pedals, or above the pedals when there is
// no room there; the minimap at the right edge below the in-race buttons (and the HUD strip).
#include <vector>

#include "platform/engine/Math.h"

namespace chicane {

class HudLayout {
public:
    float scale = 1;  // the race screens' text scale (ScreenStyle::Scale)
    Rect strip;       // position, lap, lap times
    Rect gaps;        // gaps to the cars ahead and behind, below the strip
    Rect lights;      // the start lights
    Rect banner;      // "Final lap", the finishing position
    Rect speedo;      // speed and gear
    Rect minimap;     // square

    static HudLayout For(int screenWidth, int screenHeight);
    // What the HUD keeps clear of, in screen pixels (see above).
    static std::vector<Rect> Reserved(int screenWidth, int screenHeight);
    // The in-race buttons' column and the metrics panel of the race templates, in screen pixels.
    static Rect InRaceButtons(int screenWidth, int screenHeight);
    static Rect MetricsPanel(int screenWidth, int screenHeight);

    // A screen of its own over the race (results, standings) needing `width` x `height` pixels: centred in
    // the largest free area, clear of the in-race buttons, pedals and paddles. `fit` (at most 1) is the
    // factor the screen's size had to be scaled by to fit; the rectangle is already scaled by it.
    static Rect Panel(float width, float height, int screenWidth, int screenHeight, float& fit);
    // The same for a screen sized in reference pixels: scaled to the screen, then fitted; `scale` is the
    // scale the screen then draws at (ScreenStyle::Scale times the fit).
    static Rect ScreenPanel(float referenceWidth, float referenceHeight, int screenWidth, int screenHeight,
                            float& scale);

    static bool Overlap(const Rect& a, const Rect& b);
};

}  // namespace chicane
