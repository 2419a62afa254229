#pragma once

// Registers the screens' window classes with the ComponentRegistry, beside the fields every
// window reads (see ReadWindowFields):
//   UINetLoaderWindow   no fields of its own
//   UIMessagePopWindow  text (object path to a Text)
// the begin-read window with its book slots, the course detail window and the main map with its
// items (see RegisterBeginReadWindowReaders, RegisterBuyDetailWindowReaders,
// RegisterMainMapReaders).
void RegisterScreenReaders();
