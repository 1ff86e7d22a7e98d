#pragma once
// Fills the text field on its object with the player's current name when the menu starts (after the
// settings manager has restored the stored settings), without raising the field's change event, so the
// name typed and saved in an earlier run is what the player sees.
#include "platform/engine/Component.h"

namespace chicane {

class PlayerNameField : public Component {
public:
    void Start() override;
};

}  // namespace chicane
