#pragma once
// One slot of a slot list: a retained-UI object made from the list's slot template. Its parts are the
// slot's descendants (or the slot object itself) found by object name: a part holding a Text shows a
// string, a part holding an Image shows a picture. The slot object may carry a Button whose click the
// list wires to its selection.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace chicane {

class Button;
class Image;
class Text;
class Texture2D;

class SlotEntry : public Component {
public:
    // The part named `partName`: the slot object itself or its first descendant of that name, depth
    // first, inactive ones included. Null when the slot has no such part.
    SceneObject* GetPart(std::string_view partName) const;
    // The Text / Image of that part; null when the part is missing or holds none.
    Text* GetTextPart(std::string_view partName) const;
    Image* GetImagePart(std::string_view partName) const;
    // Shows `text` / `image` in that part. False (nothing shown) when the slot has no such part.
    bool SetText(std::string_view partName, const std::string& text) const;
    bool SetImage(std::string_view partName, std::shared_ptr<Texture2D> image) const;
    // The push button on the slot object, or null: a slot without one is shown but cannot be picked.
    Button* button() const;
    // Makes `onClick` the only listener code has on the slot's button (the scene's own bindings stay).
    // False when the slot has no button.
    bool SetOnlyClickListener(std::function<void()> onClick) const;
};

}  // namespace chicane
