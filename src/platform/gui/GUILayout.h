#pragma once
// Automatic layout: controls stacked top to bottom, each as wide as its area (less the style's margins)
// and as tall as its text (or the style's fixed height). Inside a window function the area is the
// window's inside (below the title, within the window style's padding); elsewhere it is the screen, or
// the area opened by BeginArea.
//
//   void RaceModeWindow(int id) {
//       if (GUILayout::Button("Single Race")) ...
//       if (GUILayout::Button("Championships")) ...
//       GUI::DragWindow();
//   }
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/gui/GUIStyle.h"

namespace chicane {

class Texture;

// Size wishes for one control; 0 leaves the size to the style and the area.
struct GUILayoutOptions {
    float width = 0;
    float height = 0;
};

class GUILayout {
public:
    static GUILayoutOptions Width(float w) { return {w, 0}; }
    static GUILayoutOptions Height(float h) { return {0, h}; }

    static bool Button(std::string_view text, GUILayoutOptions o = {});
    static bool Button(std::string_view text, const GUIStyle& style, GUILayoutOptions o = {});
    static bool Button(Texture* image, GUILayoutOptions o = {});
    static void Label(std::string_view text, GUILayoutOptions o = {});
    static void Label(std::string_view text, const GUIStyle& style, GUILayoutOptions o = {});
    static void Box(std::string_view text, GUILayoutOptions o = {});
    static std::string TextField(const std::string& text, int maxLength = 0, GUILayoutOptions o = {});
    static bool Toggle(bool value, std::string_view text, GUILayoutOptions o = {});
    static float HorizontalSlider(float value, float leftValue, float rightValue, GUILayoutOptions o = {});
    // Empty space of `pixels` before the next control.
    static void Space(float pixels);

    // Opens a layout area at `r` (coordinates as for GUI controls at this point); close it with EndArea.
    static void BeginArea(const Rect& r);
    static void EndArea();

    // The rectangle the next control of `style` would take (and takes it), in the current coordinates.
    static Rect NextRect(const GUIStyle& style, std::string_view text, GUILayoutOptions o = {});
};

}  // namespace chicane
