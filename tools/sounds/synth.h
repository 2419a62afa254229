#pragma once

// Sections: signals · instruments.

#include <vector>

// ---- signals ------------------------------------------------------------------------------------

// Every sound is mono at this rate: plenty for chimes and voices, and small on disk.
inline constexpr int kSampleRate = 22050;

using Signal = std::vector<float>;

int Frames(double seconds);
// Equal temperament, MIDI numbering: 69 is A4 at 440 Hz.
double NoteFrequency(int midiNote);

// Adds `sound` times `gain` into `mix` from `atSeconds`, growing `mix` as needed; with `wrap`,
// what runs past the end of `mix` goes on from its start instead, so a loop joins seamlessly.
void MixInto(Signal& mix, const Signal& sound, double atSeconds, float gain, bool wrap = false);
// Scales the signal so that its loudest sample is `peak`.
void Normalize(Signal& signal, float peak);

// ---- instruments --------------------------------------------------------------------------------

// A plucked string: a few harmonics dying away.
Signal Pluck(double frequency, double seconds);
// A bell: inharmonic partials, the higher ones dying first.
Signal Bell(double frequency, double seconds);
// A soft held tone with slow attack and release.
Signal Pad(double frequency, double seconds);
// A short bright tick.
Signal Tick();
// One sung syllable: harmonics shaped by one of four vowels, the pitch gliding from `startHz`
// through `middleHz` to `endHz`.
Signal Syllable(double startHz, double middleHz, double endHz, double seconds, int vowel);
