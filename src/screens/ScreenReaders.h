#pragma once

// Registers the screens' window classes with the ComponentRegistry, beside the fields every
// window reads (see ReadWindowFields):
//   UINetLoaderWindow   no fields of its own
//   UIMessagePopWindow  text (object path to a Text)
// and the begin-read window with its book slots and the course detail window (see
// RegisterBeginReadWindowReaders, RegisterBuyDetailWindowReaders).
void RegisterScreenReaders();
