#pragma once
// The GUI showcase of the GuiDemo scene: a draggable settings window and a layout window drawn in the
// immediate-mode GUI pass (buttons, labels, a text field, a toggle, a tinted picture), wired to the
// retained-UI controls of the scene (a slider and a button report into a text element; an image shows a
// picture made here). It is for looking at the GUI in a window and in screenshots; the game does not use it.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class Texture2D;
class Image;
class Text;
class Slider;
class Button;

class GuiDemo : public Component {
public:
    Rect settingsRect{40, 40, 320, 330};
    Rect modeRect{400, 40, 220, 150};
    std::string playerName = "Player";
    bool automaticGearShifting = true;
    int opponents = 5;
    int laps = 3;
    Ref<Image> picture;  // shows the demo picture
    Ref<Text> status;    // told what the retained controls did
    Ref<Slider> volume;
    Ref<Button> start;

    void Start() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    void SettingsWindow(int id);
    void ModeWindow(int id);
    void Say(const std::string& line);
    std::shared_ptr<Texture2D> flag_;
    std::string mode_ = "Single Race";
};

}  // namespace chicane
