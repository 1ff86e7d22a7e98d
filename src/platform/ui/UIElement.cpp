#include "platform/ui/UIElement.h"

namespace chicane {

// A bare rectangle: groups controls and places them as one.
CHICANE_COMPONENT(UIElement) { c.Field("rect", &UIElement::rect).Field("anchor", &UIElement::anchor); }

}  // namespace chicane
