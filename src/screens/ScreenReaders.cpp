/*
 * Tells the component registry how to build the screens' windows from authored fields. The two
 * windows with few or no fields of their own get their readers here, and the larger screens are
 * covered by calling their own registration functions, such as RegisterBagWindowReaders.
 */
#include "screens/ScreenReaders.h"

#include <memory>

#include "engine/resources/component_registry.h"
#include "screens/collection/UIBagWindow.h"
#include "screens/collection/UIBuyDetailWindow.h"
#include "screens/collection/UIUserAbilityWindow.h"
#include "screens/map/MapReaders.h"
#include "screens/map/UIAwardAnimationWindow.h"
#include "screens/map/UIBeginReadWindow.h"
#include "screens/map/UIGetAwardWindow.h"
#include "screens/map/UIMessagePopWindow.h"
#include "screens/map/UINetLoaderWindow.h"
#include "ui/UIComponentReaders.h"

void RegisterScreenReaders() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  // The reader makes a fresh window, lets ReadWindowFields fill what it shares with other windows
  // and hands ownership to the caller.
  registry.RegisterComponent<UINetLoaderWindow>(
      "UINetLoaderWindow", [](engine::AuthoredFields& fields) {
        auto window = std::make_unique<UINetLoaderWindow>();
        ReadWindowFields(*window, fields);
        return window;
      });
  registry.RegisterComponent<UIMessagePopWindow>(
      "UIMessagePopWindow", [](engine::AuthoredFields& fields) {
        auto window = std::make_unique<UIMessagePopWindow>();
        ReadWindowFields(*window, fields);
        // The string is the field's name in the authored data, so renaming the member alone is
        // harmless but changing the string is not.
        fields.Reference<engine::Text>("text", window->text);
        return window;
      });
  RegisterBeginReadWindowReaders();
  RegisterBuyDetailWindowReaders();
  RegisterMainMapReaders();
  RegisterGetAwardWindowReaders();
  RegisterAwardAnimationWindowReaders();
  RegisterBagWindowReaders();
  RegisterUserAbilityWindowReaders();
}
