/*
 * Draws its rectangle as a tinted texture, or as a plain filled box when there is no sprite.
 */
#include "platform/ui/Image.h"

#include "platform/gui/GUI.h"
#include "platform/render/Texture2D.h"

namespace chicane {

CHICANE_COMPONENT(Image) {
    c.Base<UIElement>()
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("preserveAspect", &Image::preserveAspect);
}

void Image::DrawUI(const Rect& screen, float) {
    if (!sprite) {
        panel_.normal.fill = color;
        GUI::Box(screen, {}, panel_);
        return;
    }
    Color saved = GUI::color;
    // Multiplied into the current colour so that a tint already in force still applies.
    GUI::color = saved * color;
    GUI::DrawTexture(screen, sprite, preserveAspect ? ScaleMode::ScaleToFit : ScaleMode::StretchToFill);
    GUI::color = saved;
}

}  // namespace chicane
