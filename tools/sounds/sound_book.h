#pragma once

#include <string_view>

#include "synth.h"

// The sounds the screens play by name, each made from notes and syllables written here.

// "bgm": eight bars at 96 beats a minute that loop without a seam.
Signal BackgroundMusic();
// "welcome": a rising chime.
Signal Welcome();
// "getaward": a short fanfare with sparkles.
Signal GetAward();
// "click": the button tick.
Signal Click();
// A voice line: one syllable per character of `text` (its tone and vowel drawn from the
// character), a pause at punctuation. The speaker, named by the clip's name without its last
// "_" part ("talk", "actor_2"), sets the pitch, so each character keeps one voice.
Signal VoiceLine(std::u16string_view text, std::string_view speaker);
