#include "race/TouchLayout.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/racing/RaceSetup.h"

namespace chicane {

namespace {
constexpr float kControl = 100;   // pedal, paddle and steering-button size
constexpr float kGap = 10;        // between groups of controls
constexpr float kIcon = 60;       // aid icon size where the row has room
constexpr float kIconGap = 8;     // between two aid icons
constexpr float kMinIcon = 40;    // below this the row goes above the right-hand controls
}  // namespace

TouchLayout TouchLayout::For(int screenWidth, int screenHeight, bool steeringButtons) {
    const float w = float(screenWidth), h = float(screenHeight);
    TouchLayout l;
    l.accel = {w - 120, h - 110, kControl, kControl};
    l.brake = {w - 250, h - 110, kControl, kControl};
    l.shiftUp = {25, h - 220, kControl, kControl};
    l.shiftDown = {25, h - 100, kControl, kControl};
    l.digitalInput = {25, h - 260, 100, 30};

    float leftEnd = l.shiftUp.x + kControl;  // right edge of the left-hand controls in the bottom band
    float rightTop = l.brake.y;              // top of the right-hand controls
    if (steeringButtons) {
        const float besidePaddles = leftEnd + kGap;
        if (besidePaddles + 2 * kControl + kGap + kGap <= l.brake.x) {
            l.steerLeft = {besidePaddles, h - 110, kControl, kControl};
            l.steerRight = {besidePaddles + kControl + kGap, h - 110, kControl, kControl};
            leftEnd = l.steerRight.x + kControl;
        } else {
            l.steerLeft = {l.brake.x, h - 220, kControl, kControl};
            l.steerRight = {l.accel.x, h - 220, kControl, kControl};
            rightTop = l.steerLeft.y;
        }
    }

    // The icons: in the bottom band between the two sides when they fit there at a useful size, else in
    // a row above the right-hand controls, as wide as they are.
    const float spanLeft = leftEnd + kGap, spanRight = l.brake.x - kGap;
    float size = std::min(kIcon, (spanRight - spanLeft - 3 * kIconGap) / 4);
    float x = 0, y = 0;
    if (size >= kMinIcon) {
        x = spanLeft + (spanRight - spanLeft - (4 * size + 3 * kIconGap)) * 0.5f;
        y = h - 10 - size;
    } else {
        const float rowLeft = l.brake.x, rowRight = l.accel.x + kControl;
        size = std::min(kIcon, (rowRight - rowLeft - 3 * kIconGap) / 4);
        x = rowLeft;
        y = rightTop - kGap - size;
    }
    for (size_t i = 0; i < l.aids.size(); ++i) l.aids[i] = {x + float(i) * (size + kIconGap), y, size, size};
    return l;
}

bool TouchLayout::SteeringButtonsChosen() {
    const RaceSetup* setup = RaceSetup::Instance();
    return setup && setup->controlAsigments.mobileControlSelected == kSteeringButtonsScheme;
}

TouchLayout TouchLayout::Current() {
    return For(Screen::width(), Screen::height(), SteeringButtonsChosen());
}

}  // namespace chicane
