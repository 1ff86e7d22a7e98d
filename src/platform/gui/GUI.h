#pragma once
// The immediate-mode GUI: one call per control, made from a component's OnGUI(). Rectangles are
// (left, top, width, height) in screen pixels from the top-left corner; inside a window function they are
// relative to the window's top-left corner. Controls react to the mouse as a click does: a button is
// pressed when the button goes up over it after going down over it. The OnGUI pass may run several times
// per frame: a click, a key or typed text counts in the first pass of its frame only.
//
//   void PauseMenu::OnGUI() {
//       GUI::Box({540, 260, 250, 200}, "Pause Menu");
//       if (GUI::Button({540, 310, 250, 50}, "Main Menu")) LoadScene(mainMenuSceneName);
//       settingsRect = GUI::Window(2, settingsRect, [this](int id) { SettingsWindow(id); }, "Settings");
//   }
//
// Calls outside the GUI pass do nothing (and log once what went wrong).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/gui/GUISkin.h"

namespace chicane {

class Texture;

// How DrawTexture fits a picture into its rectangle.
enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

class GUI {
public:
    // The tint: multiplies every colour the GUI draws (text, fills, pictures), channel by channel with
    // alpha. Class-wide and shared by every component; a component that changes it sets it back.
    static Color color;

    // The current skin, shared by every component that draws (never null: the default look until set).
    static GUISkin& skin();
    // Makes `s` the current skin; null brings back the default skin.
    static void SetSkin(std::shared_ptr<GUISkin> s);
    static const std::shared_ptr<GUISkin>& currentSkin();

    // Controls. The style defaults to the matching style of the current skin.
    static bool Button(const Rect& r, std::string_view text);
    static bool Button(const Rect& r, std::string_view text, const GUIStyle& style);
    // A button showing a picture (fitted inside the button's padding).
    static bool Button(const Rect& r, Texture* image);
    static bool Button(const Rect& r, Texture* image, const GUIStyle& style);
    static void Label(const Rect& r, std::string_view text);
    static void Label(const Rect& r, std::string_view text, const GUIStyle& style);
    static void Label(const Rect& r, Texture* image);
    static void Label(const Rect& r, Texture* image, const GUIStyle& style);
    // A framed area with its title at the top (the box style).
    static void Box(const Rect& r, std::string_view text);
    static void Box(const Rect& r, std::string_view text, const GUIStyle& style);
    // A one-line text field: returns the text after this pass's typing. maxLength counts characters
    // (0 = no limit). A click on it starts editing; Return or a click elsewhere ends it, and then
    // `editingEnded` (when given) is set for that pass.
    static std::string TextField(const Rect& r, const std::string& text, int maxLength = 0);
    static std::string TextField(const Rect& r, const std::string& text, int maxLength, const GUIStyle& style,
                                 bool* editingEnded = nullptr);
    // A check box with a caption; returns the new state (flipped by a click).
    static bool Toggle(const Rect& r, bool value, std::string_view text);
    static bool Toggle(const Rect& r, bool value, std::string_view text, const GUIStyle& style);
    // A horizontal slider between `leftValue` and `rightValue`; returns the value after dragging.
    static float HorizontalSlider(const Rect& r, float value, float leftValue, float rightValue);
    static float HorizontalSlider(const Rect& r, float value, float leftValue, float rightValue,
                                  const GUIStyle& slider, const GUIStyle& thumb);
    // Draws a picture (multiplied by the tint). A null texture draws nothing.
    static void DrawTexture(const Rect& r, Texture* image, ScaleMode mode = ScaleMode::StretchToFill);
    template <class T>
    static void DrawTexture(const Rect& r, const std::shared_ptr<T>& image,
                            ScaleMode mode = ScaleMode::StretchToFill) {
        DrawTexture(r, static_cast<Texture*>(image.get()), mode);
    }
    template <class T>
    static bool Button(const Rect& r, const std::shared_ptr<T>& image) {
        return Button(r, static_cast<Texture*>(image.get()));
    }
    template <class T>
    static void Label(const Rect& r, const std::shared_ptr<T>& image) {
        Label(r, static_cast<Texture*>(image.get()));
    }

    // A window: draws its frame and title at `r` (screen pixels), calls `content(id)` with coordinates
    // relative to the window, and returns the window's rectangle after dragging this pass (store it and
    // pass it back next pass: a window the caller does not store does not move). The id tells windows apart
    // across passes. Content is clipped to the window; a window lies over everything drawn outside windows.
    static Rect Window(int id, const Rect& r, const std::function<void(int)>& content,
                       std::string_view title);
    static Rect Window(int id, const Rect& r, const std::function<void(int)>& content, std::string_view title,
                       const GUIStyle& style);
    // Inside a window function: makes the whole window (or `handle`, relative to the window) a drag handle.
    // Call it last, so the window's own controls take the clicks that fall on them.
    static void DragWindow();
    static void DragWindow(const Rect& handle);

    // A frame of `thickness` pixels in `colour` just inside the edge of `r`, nothing filled: marks the
    // chosen entry of a list (the focus highlight stands outside the edge, so both show). Read back as a
    // Box without text, at `r`.
    static void Outline(const Rect& r, const Color& colour = kChosenColour, float thickness = 3.0f);
    // The green every list marks its chosen entry with (the focus highlight is yellow).
    static constexpr Color kChosenColour{0.30f, 0.87f, 0.50f, 1};

    // A one-line note drawn at the bottom of the screen over everything for `seconds` (real time), such
    // as a gamepad plugged in. A new note replaces the one shown.
    static void ShowNotice(std::string text, float seconds = 4.0f);

    // Resets the tint and the skin (tests; the engine's class-wide reset calls it).
    static void ResetStatics();
};

}  // namespace chicane
