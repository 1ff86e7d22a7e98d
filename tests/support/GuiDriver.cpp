/*
 * Turns GUI points and text into engine input and steps a frame after each report, so a click
 * takes three frames and a drag of n steps takes n + 3.
 */
#include "support/GuiDriver.h"

namespace chicane {

// Input counts y from the bottom: on a 720 pixel high screen, GUI y 100 becomes 620.
Vector2 GuiDriver::FromBottom(Vector2 p) const { return {p.x, float(Screen::height()) - p.y}; }

void GuiDriver::MoveMouse(Vector2 p) {
    Input::ReportMouseMove(FromBottom(p));
    world_.Step();
}

void GuiDriver::Press(Vector2 p) {
    Input::ReportMouse(FromBottom(p), 0, true);
    world_.Step();
}

void GuiDriver::Release(Vector2 p) {
    Input::ReportMouse(FromBottom(p), 0, false);
    world_.Step();
}

void GuiDriver::Click(Vector2 p) {
    MoveMouse(p);
    Press(p);
    Release(p);
}

void GuiDriver::Drag(Vector2 from, Vector2 to, int steps) {
    MoveMouse(from);
    Press(from);
    // Keeps the division below valid; 0 steps becomes one move straight to the end point.
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        float t = float(i) / float(steps);
        MoveMouse({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    Release(to);
}

void GuiDriver::Type(const std::string& utf8) {
    Input::ReportText(utf8);
    world_.Step();
}

}  // namespace chicane
