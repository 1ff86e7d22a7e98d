/*
 * Copies the name held by the MenuManager instance into the InputField beside it, and does nothing
 * when either is missing.
 */
#include "shell/PlayerNameField.h"

#include "platform/engine/Registry.h"
#include "platform/ui/InputField.h"
#include "shell/MenuManager.h"

namespace chicane {

CHICANE_COMPONENT(PlayerNameField) {}

void PlayerNameField::Start() {
    InputField* field = GetComponent<InputField>();
    MenuManager* manager = MenuManager::Instance();
    if (field && manager) field->SetTextWithoutNotify(manager->GetCurrentPlayerName());
}

}  // namespace chicane
