#pragma once
// The start-up screen: a logo on a plain background that fades in, holds, fades out, and then the next
// scene (the car selection scene by default) is loaded. The sequence is a pure function of the game clock
// (scaled seconds since the game started), so with the defaults the logo fades in over 0..1.5 s, holds to
// 9.5 s, fades out to 11 s, and the next scene is requested on the first frame after 11 s. A key, a
// gamepad button, a click or a touch skips it: the next scene is requested in that frame.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace chicane {

class Texture2D;

class InitialSceneLoader : public Component {
public:
    std::shared_ptr<Texture2D> initialLogo;  // the logo ("Textures/Logo"); none draws only the background
    float logoDisplayTime = 8.0f;            // seconds at full strength between the fades
    float fadeTime = 1.5f;                   // seconds of the fade-in, and again of the fade-out
    Color backGroundColor{0, 0, 0, 1};       // the full-screen background
    Vector2 textureSize{250, 250};           // the logo's size on screen, pixels
    std::string nextSceneName = "CarChooseScene";  // loaded when the sequence is over (not validated)
    std::shared_ptr<Texture2D> backGround;  // 2 x 2 image in backGroundColor, made before the first frame

    // The logo's alpha at game time t, given the tint's alpha in force when the GUI pass started.
    float LogoAlpha(float t, float tintAlpha) const;
    // The logo's rectangle on a screen of that size: centred on the integer halves of the screen.
    Rect LogoRect(int screenWidth, int screenHeight) const;

    void Start() override;
    void Update() override;
    // A key or button went down, or a click or a touch began, in this frame.
    static bool SkipAsked();
    void OnGUI() override;
};

}  // namespace chicane
