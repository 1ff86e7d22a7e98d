/*
 * Computes screen rectangles from the screen size, the steering choice and fixed reference
 * rectangles, keeping no state of its own. For places the HUD parts in order, because later ones
 * are measured from earlier ones: the strip, the gaps and lights under it, the speedometer, the
 * minimap, and last the banner, which gives way to the minimap. Panel separately fits a whole
 * screen into the free space, and ScreenPanel wraps it for reference sizes. Template parts follow
 * ScreenStyle::CanvasScale but HUD parts ScreenStyle::Scale, so the two must not be mixed.
 */
#include "race/HudLayout.h"

#include <algorithm>

#include "race/TouchLayout.h"
#include "race/InitialRace.h"
#include "shell/ScreenStyle.h"

namespace chicane {

namespace {
// The race templates' retained UI in reference pixels (Race/RaceHud: the metrics panel under its fold
// button, anchored top left; Race/InRaceMenus: the Menu button and, below it when open, the four buttons,
// anchored top right).
constexpr Rect kMetricsReference{95, 10, 270, 240};
constexpr float kButtonsRight = 10, kButtonsWidth = 180, kButtonsTop = 10, kButtonsBottom = 234;

Rect Union(const Rect& a, const Rect& b) {
    float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.xMax(), b.xMax()) - x, std::max(a.yMax(), b.yMax()) - y};
}
}  // namespace

// Touching edges do not count: {0, 0, 10, 10} and {10, 0, 5, 5} are clear of each other.
bool HudLayout::Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

Rect HudLayout::MetricsPanel(int w, int h) {
    const float c = ScreenStyle::CanvasScale(w, h);
    return {kMetricsReference.x * c, kMetricsReference.y * c, kMetricsReference.width * c,
            kMetricsReference.height * c};
}

Rect HudLayout::InRaceButtons(int w, int h) {
    const float c = ScreenStyle::CanvasScale(w, h);
    // Measured from the right edge: at canvas scale 1 and width 1280, x is 1280 - 190 = 1090.
    return {float(w) - (kButtonsRight + kButtonsWidth) * c, kButtonsTop * c, kButtonsWidth * c,
            (kButtonsBottom - kButtonsTop) * c};
}

std::vector<Rect> HudLayout::Reserved(int w, int h) {
    // The camera rectangles are used unscaled, unlike the template parts; together they span {25,
    // 50, 50, 145}.
    Rect camera = Union(Union(InitialRace::kCamRect, InitialRace::kViewRect), InitialRace::kCarRect);
    const TouchLayout t = TouchLayout::For(w, h, TouchLayout::SteeringButtonsChosen());
    std::vector<Rect> reserved{MetricsPanel(w, h), InRaceButtons(w, h), camera, t.accel, t.brake,
                               t.shiftUp, t.shiftDown, t.digitalInput};
    reserved.insert(reserved.end(), t.aids.begin(), t.aids.end());
    // Empty steering rectangles are dropped, since Overlap reports even a zero-size rectangle that
    // lies inside another.
    for (const Rect& r : {t.steerLeft, t.steerRight})
        if (r.width > 0 && r.height > 0) reserved.push_back(r);
    return reserved;
}

HudLayout HudLayout::For(int w, int h) {
    HudLayout l;
    const float s = l.scale = ScreenStyle::Scale(w, h);
    const float m = 8 * s;
    const float W = float(w), H = float(h);
    const Rect metrics = MetricsPanel(w, h), buttons = InRaceButtons(w, h);
    const Rect camera = Union(Union(InitialRace::kCamRect, InitialRace::kViewRect), InitialRace::kCarRect);

    // The strip: between the metrics panel and the in-race buttons, or below everything at the top.
    const float stripWidth = 430 * s, stripHeight = 66 * s, gapsHeight = 44 * s;
    const float left = std::max(metrics.xMax(), camera.xMax()) + m, right = buttons.x - m;
    // With both scales 1 and width 1280, left is 365 + 8 = 373 and right 1090 - 8 = 1082; the 709
    // between them exceeds 430, so the strip is 560 wide from x = 447.5.
    if (right - left >= stripWidth) {
        const float width = std::min(right - left, 560 * s);
        l.strip = {(left + right - width) * 0.5f, m, width, stripHeight};
    } else {
        const float top = std::max({metrics.yMax(), buttons.yMax(), camera.yMax()}) + m;
        l.strip = {m, top, W - 2 * m, stripHeight};
    }
    // The strip's centre, not the screen's: the gaps, lights and banner line up under the strip
    // even where the side panels push it off centre.
    const float centre = l.strip.x + l.strip.width * 0.5f;
    const float gapsWidth = std::min(l.strip.width, 340 * s);
    l.gaps = {centre - gapsWidth * 0.5f, l.strip.yMax() + m * 0.5f, gapsWidth, gapsHeight};

    const float lightsWidth = std::min(l.strip.width, 330 * s), lightsHeight = 76 * s;
    l.lights = {centre - lightsWidth * 0.5f, l.strip.yMax() + m, lightsWidth, lightsHeight};

    // The speedometer: bottom, between the aid icons and the pedals, else above the pedals.
    const TouchLayout touch = TouchLayout::For(w, h, TouchLayout::SteeringButtonsChosen());
    const Rect brake = touch.brake;
    // Neutral starting values: without icons the free space begins at the left edge, and aidsTop =
    // H leaves the brake to decide the height below.
    float aidsRight = 0, aidsTop = H;
    for (const Rect& r : touch.aids) {
        aidsRight = std::max(aidsRight, r.xMax());
        aidsTop = std::min(aidsTop, r.y);
    }
    const float speedoWidth = 150 * s, speedoHeight = 74 * s;
    // The margin is needed on both sides, so at scale 1 the space must be at least 150 + 16 = 166.
    if (brake.x - aidsRight >= speedoWidth + 2 * m)
        l.speedo = {(aidsRight + brake.x - speedoWidth) * 0.5f, H - m - speedoHeight, speedoWidth,
                    speedoHeight};
    else
        l.speedo = {(W - speedoWidth) * 0.5f, std::min(brake.y, aidsTop) - m - speedoHeight, speedoWidth,
                    speedoHeight};

    // The minimap: right edge, below the in-race buttons and clear of the strip, above the pedals.
    float top = buttons.yMax() + m;
    // A one-pixel probe just inside the right margin. A full-width strip ends at W - m and hits
    // it, which moves the minimap below the gaps; a strip between the panels ends left of the
    // buttons and misses it.
    const Rect column{W - m - 1, top, 1, H};
    if (Overlap(column, l.strip) || Overlap(column, l.gaps)) top = std::max(top, l.gaps.yMax() + m);
    float bottom = std::min(touch.accel.y, brake.y) - m;
    // The tightest limit wins: at scale 1 with 258 free in height and W = 640, it is 640 * 0.32 =
    // 204.8. A negative height is clamped to an empty square below.
    float size = std::min({220 * s, bottom - top, W * 0.32f});
    l.minimap = {W - m - std::max(0.0f, size), top, std::max(0.0f, size), std::max(0.0f, size)};

    // The banner: centred below the gaps, and below the minimap where that stands in its way (portrait).
    const float bannerWidth = std::min(l.strip.width, 380 * s), bannerHeight = 84 * s;
    l.banner = {centre - bannerWidth * 0.5f, std::max(l.gaps.yMax() + m, H * 0.28f), bannerWidth,
                bannerHeight};
    // Must come after the minimap is final, as only the banner moves here.
    if (Overlap(l.banner, l.minimap)) l.banner.y = l.minimap.yMax() + m;
    return l;
}

Rect HudLayout::Panel(float width, float height, int w, int h, float& fit) {
    const float s = ScreenStyle::Scale(w, h), m = 8 * s, W = float(w), H = float(h);
    const Rect buttons = InRaceButtons(w, h);
    const TouchLayout touch = TouchLayout::For(w, h, TouchLayout::SteeringButtonsChosen());
    const Rect paddles = touch.shiftUp;
    const float pedalsTop = std::min(touch.accel.y, touch.brake.y);
    // Beside the paddles and left of the buttons, down to the pedals; or below the buttons, above both.
    const Rect areas[] = {
        {paddles.xMax() + m, m, buttons.x - paddles.xMax() - 2 * m, pedalsTop - 2 * m},
        {m, buttons.yMax() + m, W - 2 * m, std::min(paddles.y, pedalsTop) - buttons.yMax() - 2 * m}};
    const Rect* best = nullptr;
    fit = 0;
    for (const Rect& a : areas) {
        // An area without room is skipped, so it can neither win nor give a negative factor.
        if (a.width <= 0 || a.height <= 0) continue;
        float k = std::min({1.0f, a.width / std::max(1.0f, width), a.height / std::max(1.0f, height)});
        // Areas are ranked by how little they shrink the panel, not by their size; on a tie the
        // first, beside the paddles, stays. An 800 x 600 panel in a 600 x 500 area gets min(1,
        // 0.75, 0.83) = 0.75.
        if (k > fit) {
            fit = k;
            best = &a;
        }
    }
    // Neither area has room, so the panel is fitted to the whole screen and may cover the
    // controls.
    if (!best) {
        fit = std::min({1.0f, W / std::max(1.0f, width), H / std::max(1.0f, height)});
        return {(W - width * fit) * 0.5f, (H - height * fit) * 0.5f, width * fit, height * fit};
    }
    return {best->x + (best->width - width * fit) * 0.5f, best->y + (best->height - height * fit) * 0.5f,
            width * fit, height * fit};
}

Rect HudLayout::ScreenPanel(float referenceWidth, float referenceHeight, int w, int h, float& scale) {
    const float s = ScreenStyle::Scale(w, h);
    float fit = 1;
    const Rect panel = Panel(referenceWidth * s, referenceHeight * s, w, h, fit);
    // Text and spacing must use this product to match the rectangle: a screen scale of 1.5 fitted
    // by 0.75 draws at 1.125.
    scale = s * fit;
    return panel;
}

}  // namespace chicane
