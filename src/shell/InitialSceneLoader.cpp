/*
 * Plays a timed logo sequence and then requests the next scene. Start builds the background image
 * that OnGUI stretches over the screen under the logo. Update and OnGUI both read the game clock
 * and keep no progress of their own, so what is drawn and when the scene ends follow from the same
 * two durations.
 */
#include "shell/InitialSceneLoader.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/gui/GUI.h"
#include "platform/render/Texture2D.h"

namespace chicane {

CHICANE_COMPONENT(InitialSceneLoader) {
    c.Field("initialLogo", &InitialSceneLoader::initialLogo);
    c.Field("logoDisplayTime", &InitialSceneLoader::logoDisplayTime);
    c.Field("fadeTime", &InitialSceneLoader::fadeTime);
    c.Field("backGroundColor", &InitialSceneLoader::backGroundColor);
    c.Field("textureSize", &InitialSceneLoader::textureSize);
    c.Field("nextSceneName", &InitialSceneLoader::nextSceneName);
}

float InitialSceneLoader::LogoAlpha(float t, float tintAlpha) const {
    if (t < fadeTime) return std::clamp(t / fadeTime, 0.0f, 1.0f);
    if (t > fadeTime + logoDisplayTime) {
        // With no fade the logo is gone at once (the limit of the fade-out; no division by zero).
        if (fadeTime <= 0) return 0.0f;
        return std::clamp(1.0f - (t - (logoDisplayTime + fadeTime)) / fadeTime, 0.0f, 1.0f);
    }
    return tintAlpha;
}

Rect InitialSceneLoader::LogoRect(int screenWidth, int screenHeight) const {
    const float w = textureSize.x, h = textureSize.y;
    // The halves are integer divisions: a height of 767 gives 383, so a 250 pixel logo starts at y
    // = 258.
    return {float(screenWidth / 2) - 0.5f * w, float(screenHeight / 2) - 0.5f * h, w, h};
}

void InitialSceneLoader::Start() {
    backGround = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) backGround->SetPixel(x, y, backGroundColor);
    backGround->Apply();
}

void InitialSceneLoader::Update() {
    if (Time::time() - (logoDisplayTime + 2 * fadeTime) > 0 || SkipAsked()) LoadScene(nextSceneName);
}

bool InitialSceneLoader::SkipAsked() {
    if (Input::anyKeyDown() || Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1)) return true;
    // Only a touch that begins now counts; a finger already resting on the screen does not skip.
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began) return true;
    return false;
}

void InitialSceneLoader::OnGUI() {
    // GUI::color is shared by all drawing, so it is put back after each texture.
    const Color remembered = GUI::color;
    const int w = Screen::width(), h = Screen::height();

    GUI::color = backGroundColor;
    GUI::DrawTexture(Rect{0, 0, float(w), float(h)}, backGround);
    GUI::color = remembered;

    const float alpha = LogoAlpha(Time::time(), remembered.a);
    GUI::color = Color{remembered.r, remembered.g, remembered.b, alpha};
    GUI::DrawTexture(LogoRect(w, h), initialLogo);
    GUI::color = remembered;
}

}  // namespace chicane
