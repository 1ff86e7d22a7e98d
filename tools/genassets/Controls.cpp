// Touch controls and HUD icons, 128 × 128 each, semi-transparent so the road shows through: the two
// pedals, the two gear paddles, the arrow buttons, and the driving-aid badges in three states each.
#include <algorithm>
#include <cmath>

#include "Generators.h"

namespace genassets {
namespace {

// Each icon is built on its own 128-pixel canvas, as a stack of coverage masks painted from back
// to front and then handed to WriteOutput. GenerateControls supplies the geometry, colours and
// labels, and the helpers share no state beyond the two constants below. Paint order matters,
// because each coat goes over the earlier ones and many coats are translucent, so lower layers
// tint the upper ones.
constexpr int kS = 128;
// Pixel centres sit at +0.5, so 64 is the boundary between pixels 63 and 64 and shapes centred
// here come out symmetric.
constexpr float kC = kS * 0.5f;

// The box is the pad alone. The rim adds 3 pixels around it, so the box must stay within 7 to 121
// for the rim to remain on the backing panel.
void Pedal(const std::string& outDir, const std::string& path, const Font& font, float x0, float y0, float x1,
           float y1, Rgba colour, const std::string& label) {
    Canvas c(kS, kS);
    Mask back(kS, kS);
    back.RoundRect(4, 4, kS - 4, kS - 4, 18);
    c.Paint(back, WithAlpha(Hex(0x101318), 0.35f));

    Mask pad(kS, kS);
    pad.RoundRect(x0, y0, x1, y1, 12);
    Mask rim = pad.Dilated(3);
    c.Paint(rim, WithAlpha(Hex(0xffffff), 0.85f));
    // The shade follows the pad's own box, not the canvas: no black at y0, a quarter black at y1.
    c.Paint(pad, [&](float, float y) {
        const float t = (y - y0) / (y1 - y0);
        return WithAlpha(Mix(colour, Hex(0x000000), 0.25f * t), 0.8f);
    });
    // Grip ribs across the pad.
    Mask ribs(kS, kS);
    // Ribs stop 26 pixels above the bottom to leave room for the label centred at y1 - 13. With y0
    // = 10 and y1 = 118 they fall at 22, 33 and so on to 88, seven in all.
    for (float y = y0 + 12; y < y1 - 26; y += 11) ribs.Capsule(x0 + 10, y, x1 - 10, y, 2.2f);
    ribs.Intersect(pad);
    c.Paint(ribs, WithAlpha(Hex(0x000000), 0.35f));
    Mask text(kS, kS);
    font.DrawCentred(text, label, (x0 + x1) * 0.5f, y1 - 13, 12, 0, 1);
    c.Paint(text.Dilated(1.5f), WithAlpha(Hex(0x000000), 0.5f));
    c.Paint(text, Hex(0xffffff));
    WriteOutput(outDir, path, c);
}

// A chevron pointing up (dir = -1) or down (dir = +1), or left/right when `horizontal`.
void Chevron(Mask& m, float cx, float cy, float size, float dir, bool horizontal, float width) {
    // The arms reach 0.7 of the size to either side and the tip is 0.55 of it deep. Size 40 gives
    // arms of 28 and a depth of 22, so with dir = -1 the tip lies 11 above cy. The width is a
    // capsule radius, so strokes are twice as thick.
    const float a = size, b = size * 0.55f;
    if (horizontal) {
        m.Capsule(cx - dir * b * 0.5f, cy - a * 0.7f, cx + dir * b * 0.5f, cy, width);
        m.Capsule(cx + dir * b * 0.5f, cy, cx - dir * b * 0.5f, cy + a * 0.7f, width);
    } else {
        m.Capsule(cx - a * 0.7f, cy - dir * b * 0.5f, cx, cy + dir * b * 0.5f, width);
        m.Capsule(cx, cy + dir * b * 0.5f, cx + a * 0.7f, cy - dir * b * 0.5f, width);
    }
}

void Paddle(const std::string& outDir, const std::string& path, const Font& font, bool up) {
    Canvas c(kS, kS);
    Mask disc(kS, kS);
    disc.Circle(kC, kC, 56);
    c.Paint(disc.Dilated(3), WithAlpha(Hex(0xffffff), 0.85f));
    c.Paint(disc, [&](float, float y) {
        const float t = y / kS;
        return WithAlpha(Mix(Hex(0x3f8cf0), Hex(0x1c4d99), t), 0.75f);
    });
    Mask mark(kS, kS);
    // Chevron and sign swap places, so the chevron is always on the side it points to.
    Chevron(mark, kC, up ? 44 : 84, 40, up ? -1.0f : 1.0f, false, 6);
    font.DrawCentred(mark, up ? "+" : "-", kC, up ? 84 : 44, 30, 0, 0);
    c.Paint(mark.Dilated(2), WithAlpha(Hex(0x000000), 0.35f));
    c.Paint(mark, Hex(0xffffff));
    WriteOutput(outDir, path, c);
}

void Arrow(const std::string& outDir, const std::string& path, float dir) {
    Canvas c(kS, kS);
    Mask disc(kS, kS);
    disc.Circle(kC, kC, 54);
    c.Paint(disc, WithAlpha(Hex(0x14171d), 0.55f));
    Mask ring(kS, kS);
    ring.Ring(kC, kC, 54, 2.5f);
    c.Paint(ring, WithAlpha(Hex(0xffffff), 0.9f));
    Mask mark(kS, kS);
    // Shifted 4 pixels towards the tip, so the right arrow's centre line runs from about x = 53.7
    // to 82.3.
    Chevron(mark, kC + dir * 4, kC, 52, dir, true, 7);
    c.Paint(mark, Hex(0xffffff));
    WriteOutput(outDir, path, c);
}

enum class AidState { On, Off, Active };

// Centred 6 pixels above the middle to leave room for the caption AidIcon adds to the same mask.
void SteeringWheel(Mask& m) {
    m.Ring(kC, kC - 6, 26, 4.5f);
    m.Circle(kC, kC - 6, 7);
    m.Capsule(kC - 25, kC - 10, kC - 6, kC - 6, 4);
    m.Capsule(kC + 25, kC - 10, kC + 6, kC - 6, 4);
    m.Capsule(kC, kC, kC, kC + 19, 4);
}

void AidIcon(const std::string& outDir, const std::string& name, const std::string& label, const Font& font,
             AidState state) {
    Canvas c(kS, kS);
    Rgba fill, rim, ink;
    float fillAlpha;
    switch (state) {
        case AidState::On:
            fill = Hex(0x1f8a47), rim = Hex(0xffffff), ink = Hex(0xffffff), fillAlpha = 0.85f;
            break;
        case AidState::Off:
            fill = Hex(0x3a3e46), rim = Hex(0x8b919b), ink = Hex(0xb4bac3), fillAlpha = 0.6f;
            break;
        // Active lands here, and being the default it also guarantees fillAlpha is set on every
        // path.
        default:
            fill = Hex(0xf2a900), rim = Hex(0xfff3c4), ink = Hex(0x1a1a1a), fillAlpha = 0.95f;
            break;
    }
    if (state == AidState::Active) {
        // Painted first, so the disc and ring cover its middle and the halo shows mainly beyond
        // the ring's outer edge at 55.5.
        Mask glow(kS, kS);
        glow.Circle(kC, kC, 58);
        c.Paint(glow.Blurred(5), WithAlpha(Hex(0xffc21a), 0.8f));
    }
    Mask disc(kS, kS);
    disc.Circle(kC, kC, 52);
    c.Paint(disc, WithAlpha(fill, fillAlpha));
    Mask ring(kS, kS);
    ring.Ring(kC, kC, 52, 3.5f);
    c.Paint(ring, rim);

    Mask mark(kS, kS);
    // Without a label the wheel is the emblem. Both forms fill one mask, so a single ink colour
    // serves either.
    if (label.empty()) {
        SteeringWheel(mark);
        font.DrawCentred(mark, "ASSIST", kC, kC + 31, 10, 0, 1);
    } else {
        font.DrawCentred(mark, label, kC, kC - 2, 30, 0, 1);
    }
    c.Paint(mark, ink);
    if (state == AidState::Off) {
        // Goes on after the mark so it crosses it out. The wider pass in the disc's grey cuts a
        // gap between the red bar and the ink.
        Mask slash(kS, kS);
        slash.Capsule(kC - 34, kC + 34, kC + 34, kC - 34, 4.5f);
        c.Paint(slash.Dilated(2.5f), WithAlpha(Hex(0x3a3e46), 0.9f));
        c.Paint(slash, Hex(0xd04040));
    }
    const char* suffix = state == AidState::On ? "On" : (state == AidState::Off ? "Off" : "Active");
    WriteOutput(outDir, "Textures/Aids/" + name + suffix + ".png", c);
}

}  // namespace

void GenerateControls(const std::string& outDir, const Font& font) {
    Pedal(outDir, "Textures/AccelPedal.png", font, 38, 10, 90, 118, Hex(0x2fb35a), "GAS");
    Pedal(outDir, "Textures/BrakePedal.png", font, 14, 30, 114, 112, Hex(0xd9382e), "BRAKE");
    Paddle(outDir, "Textures/ShiftPaddleUp.png", font, true);
    Paddle(outDir, "Textures/ShiftPaddleDwn.png", font, false);
    Arrow(outDir, "Textures/ArrowLeft.png", -1.0f);
    Arrow(outDir, "Textures/ArrowRight.png", 1.0f);
    struct Aid {
        const char* name;
        const char* label;
    };
    // Four aids in three states give twelve files, named by aid and state, such as ABSOn.png.
    for (const Aid& aid : {Aid{"ABS", "ABS"}, Aid{"TCS", "TCS"}, Aid{"ESC", "ESC"}, Aid{"SteeringHelp", ""}})
        for (AidState s : {AidState::On, AidState::Off, AidState::Active})
            AidIcon(outDir, aid.name, aid.label, font, s);
}

}  // namespace genassets
