/*
 * Draws the track once into a texture and then, on each GUI pass, lays the cars' dots over it.
 * FrameOf fixes a square world area around the waypoints, and its Map serves both the picture and
 * the dots, which is what keeps the cars on the drawn line. The first pass that finds drivers in
 * the statistics and no results showing builds frame_ and picture_ together; later passes only
 * read them.
 */
#include "race/RaceMinimap.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/gui/GUI.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"
#include "platform/racing/RaceTrack.h"
#include "platform/render/Texture2D.h"
#include "race/HudLayout.h"
#include "race/RaceResultsScreen.h"
#include "shell/ScreenStyle.h"

namespace chicane {

CHICANE_COMPONENT(RaceMinimap) { c.Field("pictureSize", &RaceMinimap::pictureSize); }

// z is flipped because GUI y grows downwards. The result is not clamped: a car outside the frame
// maps below 0 or above 1.
Vector2 RaceMinimap::Frame::Map(Vector3 p) const { return {(p.x - minX) / side, 1.0f - (p.z - minZ) / side}; }

RaceMinimap::Frame RaceMinimap::FrameOf(const TrackModel& track) {
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (const Waypoint& w : track.Waypoints()) {
        minX = std::min(minX, w.position.x);
        maxX = std::max(maxX, w.position.x);
        minZ = std::min(minZ, w.position.z);
        maxZ = std::max(maxZ, w.position.z);
    }
    // Without waypoints the bounds are still inverted; the default frame has side 1, so Map never
    // divides by zero for it.
    if (minX > maxX) return {};
    // The longer extent plus 10 percent, and at least 1 before the margin so that the side cannot
    // be zero. A track spanning x 0 to 400 and z 0 to 200 gets side 440 and corner (-20, -120),
    // which puts its centre (200, 100) at 0.5, 0.5.
    const float side = std::max({maxX - minX, maxZ - minZ, 1.0f}) * 1.1f;
    return {(minX + maxX - side) * 0.5f, (minZ + maxZ - side) * 0.5f, side};
}

std::shared_ptr<Texture2D> RaceMinimap::DrawCentreLine(const TrackModel& track, const Frame& frame,
                                                       int size) {
    size = std::clamp(size, 16, 1024);
    auto tex = std::make_shared<Texture2D>(size, size);
    std::vector<Color32> px(size_t(size) * size_t(size), Color32{0, 0, 0, 0});
    // Half the line's width, in proportion to the picture: about 2.33 pixels at size 256, and no
    // less than 1.5 in small pictures.
    const float radius = std::max(1.5f, float(size) / 110.0f);
    // Stamps a soft disc per centre-line sample, dense enough to make a line.
    auto stamp = [&](Vector2 c, float r, Color32 colour) {
        // The disc's box is cut to the picture, so a stamp that hangs over the edge cannot write
        // outside px.
        const int x0 = std::max(0, int(c.x - r - 1)), x1 = std::min(size - 1, int(c.x + r + 1));
        const int y0 = std::max(0, int(c.y - r - 1)), y1 = std::min(size - 1, int(c.y + r + 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = std::hypot(float(x) + 0.5f - c.x, float(y) + 0.5f - c.y);
                // Softens the rim over one pixel: full cover at half a pixel inside the radius,
                // 0.5 on it, none at half a pixel outside.
                const float a = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
                Color32& dst = px[size_t(size - 1 - y) * size_t(size) + size_t(x)];  // rows bottom-up
                const auto alpha = static_cast<uint8_t>(a * colour.a);
                // The stronger alpha wins instead of blending, so the many overlapping stamps do
                // not build up at the soft edges. The light line at 255 replaces the dark outline
                // at 230.
                if (alpha > dst.a) dst = {colour.r, colour.g, colour.b, alpha};
            }
    };
    const auto& points = track.Waypoints();
    // The first pass lays a dark outline 1.5 pixels wider than the light line of the second.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < points.size(); ++i) {
            // The wrapped index joins the last waypoint to the first and closes the loop.
            const Vector2 a = frame.Map(points[i].position),
                          b = frame.Map(points[(i + 1) % points.size()].position);
            const float pixels = std::hypot(b.x - a.x, b.y - a.y) * float(size);
            // Samples lie at most half a radius apart. At size 256 a 10-pixel segment takes 9
            // steps of about 1.1 pixels; coinciding waypoints still take one, which keeps t from
            // dividing by zero.
            const int steps = std::max(1, int(std::ceil(pixels / (radius * 0.5f))));
            for (int k = 0; k < steps; ++k) {
                const float t = float(k) / float(steps);
                const Vector2 c{(a.x + (b.x - a.x) * t) * float(size), (a.y + (b.y - a.y) * t) * float(size)};
                if (pass == 0)
                    stamp(c, radius + 1.5f, Color32{10, 12, 16, 230});
                else
                    stamp(c, radius, Color32{225, 230, 238, 255});
            }
        }
    // The start line: a bright mark at the first waypoint.
    if (!points.empty()) {
        const Vector2 s = frame.Map(points.front().position);
        stamp({s.x * float(size), s.y * float(size)}, radius * 1.6f, Color32{255, 255, 255, 255});
    }
    tex->SetPixels32(px);
    tex->Apply();
    return tex;
}

void RaceMinimap::Start() { results_ = FindObjectOfType<RaceResultsScreen>(); }

void RaceMinimap::OnGUI() {
    RaceStats* stats = RaceStats::Instance();
    if (!stats || stats->driverCount() == 0) return;
    if (const RaceResultsScreen* r = results_.get(); r && r->Showing()) return;
    if (!drawn_) {
        drawn_ = true;  // once per scene: a track that fails to build stays without a map
        RaceTrack* track = RaceTrack::Current();
        if (const TrackModel* model = track ? track->model() : nullptr;
            model && !model->Waypoints().empty()) {
            frame_ = FrameOf(*model);
            picture_ = DrawCentreLine(*model, frame_, pictureSize);
        }
    }
    if (!picture_) return;
    const HudLayout l = HudLayout::For(Screen::width(), Screen::height());
    const Rect& m = l.minimap;
    if (m.width < 8) return;
    GUI::Box(m, "", ScreenStyle::Panel(ScreenStyle::kPanel, 8 * l.scale));
    GUI::DrawTexture(m, picture_.get());

    const float small = std::max(5.0f, 8 * l.scale), large = std::max(8.0f, 14 * l.scale);
    // A white style, so that GUI::color alone gives each dot its colour.
    const GUIStyle dot = ScreenStyle::Panel(Color::White(), large * 0.5f);
    Color player{1.0f, 0.82f, 0.25f, 1.0f};
    if (const RaceSetup* setup = RaceSetup::Instance(); setup && !setup->selectedCarColor.empty())
        player = setup->selectedCarColor.front().ToColor();
    player.a = 1;
    // GUI::color is shared by all GUI drawing, so it is put back at the end; otherwise whatever is
    // drawn next would take the last dot's tint.
    const Color saved = GUI::color;
    DriverController* mine = nullptr;
    for (const auto& d : stats->allDrivers()) {
        DriverController* c = d.get();
        if (!c) continue;
        if (c->isPlayer()) {
            mine = c;
            continue;
        }
        const Vector2 p = frame_.Map(c->transform().position());
        GUI::color = {0.85f, 0.87f, 0.9f, 1.0f};
        GUI::Box({m.x + p.x * m.width - small * 0.5f, m.y + p.y * m.height - small * 0.5f, small, small}, "",
                 dot);
    }
    if (mine) {  // drawn last, over the others
        const Vector2 p = frame_.Map(mine->transform().position());
        const Rect ring{m.x + p.x * m.width - large * 0.5f - 2, m.y + p.y * m.height - large * 0.5f - 2,
                        large + 4, large + 4};
        GUI::color = Color::Black();
        GUI::Box(ring, "", ScreenStyle::Panel(Color::White(), ring.width * 0.5f));
        GUI::color = player;
        GUI::Box({m.x + p.x * m.width - large * 0.5f, m.y + p.y * m.height - large * 0.5f, large, large}, "",
                 dot);
    }
    GUI::color = saved;
}

}  // namespace chicane
