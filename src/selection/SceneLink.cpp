/*
 * Lets a menu control load the scene whose name is set in the content.
 */
#include "selection/SceneLink.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

namespace chicane {

CHICANE_COMPONENT(SceneLink) { c.Field("sceneName", &SceneLink::sceneName).Call("Open", &SceneLink::Open); }

void SceneLink::Open() { LoadScene(sceneName); }

}  // namespace chicane
