#pragma once

// Registers the screens' window classes with the ComponentRegistry, beside the fields every
// window reads (see ReadWindowFields):
//   UINetLoaderWindow   no fields of its own
//   UIMessagePopWindow  text (object path to a Text)
// the begin-read window with its book slots, the course detail window, the main map with its
// items, the award list and animation, the bag with its pages and the ability report (see
// RegisterBeginReadWindowReaders, RegisterBuyDetailWindowReaders, RegisterMainMapReaders,
// RegisterGetAwardWindowReaders, RegisterAwardAnimationWindowReaders, RegisterBagWindowReaders,
// RegisterUserAbilityWindowReaders).
void RegisterScreenReaders();
