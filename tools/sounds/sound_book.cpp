/*
 * Composes the module's sounds from synthesized notes. Each function mixes instrument signals into
 * one buffer at times given in seconds, then normalizes the sum to a peak chosen for that sound.
 * Music and jingles come from fixed note tables, while voice lines derive pitch and timing from
 * the characters of the text and the speaker's name. No randomness is used here.
 */
#include "sound_book.h"

#include <array>
#include <cstdint>

namespace {

// Seconds per beat at 96 beats a minute: 0.625, so a bar of four lasts 2.5 s and the eight bars 20
// s.
constexpr double kBeat = 60.0 / 96;
constexpr int kRest = -1;

struct Bar {
  std::array<int, 3> chord;   // MIDI notes of the triad, around middle C
  std::array<int, 4> melody;  // one note a beat, or kRest
};

// C, A minor, F, G, twice; the melody keeps to the chords' tones and the pentatonic scale.
constexpr std::array<Bar, 8> kBars = {{
    {{60, 64, 67}, {76, 79, 81, 79}},
    {{57, 60, 64}, {76, 72, 74, kRest}},
    {{53, 57, 60}, {72, 74, 76, 81}},
    {{55, 59, 62}, {79, kRest, 74, 76}},
    {{60, 64, 67}, {76, 79, 84, 81}},
    {{57, 60, 64}, {79, 76, 74, 72}},
    {{53, 57, 60}, {74, 76, 79, 76}},
    {{55, 59, 62}, {74, 71, 74, kRest}},
}};

// Takes one UTF-16 unit: a common Chinese character, an ASCII digit or an ASCII letter is voiced.
// Everything else becomes a pause in VoiceLine.
bool IsSyllable(char16_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
         (c >= u'A' && c <= u'Z');
}

bool EndsSentence(char16_t c) {
  return c == u'。' || c == u'！' || c == u'？' || c == u'.' || c == u'!' || c == u'?';
}

// FNV-1a: stable across compilers, unlike std::hash.
std::uint32_t StableHash(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return hash;
}

}  // namespace

Signal BackgroundMusic() {
  const double barLength = 4 * kBeat;
  Signal music(static_cast<std::size_t>(Frames(barLength * kBars.size())));
  for (std::size_t b = 0; b < kBars.size(); ++b) {
    const Bar& bar = kBars[b];
    const double start = barLength * static_cast<double>(b);
    for (int note : bar.chord)
      MixInto(music, Pad(NoteFrequency(note), barLength), start, 0.08f, true);
    // The bass plays the chord's first note an octave down on the first and third beats; in the
    // first bar that is 48, at 0 and 1.25 s.
    for (int beat : {0, 2}) {
      MixInto(music, Pluck(NoteFrequency(bar.chord[0] - 12), 1.2), start + beat * kBeat, 0.45f,
              true);
    }
    for (int eighth = 0; eighth < 8; ++eighth) {
      // Walks the triad in a circle and jumps an octave for the second half of the bar: the first
      // bar gives 60, 64, 67, 60, 76, 79, 72, 76.
      int note = bar.chord[static_cast<std::size_t>(eighth % 3)] + (eighth >= 4 ? 12 : 0);
      MixInto(music, Pluck(NoteFrequency(note), 0.4), start + eighth * kBeat / 2, 0.12f, true);
    }
    for (int beat = 0; beat < 4; ++beat) {
      int note = bar.melody[static_cast<std::size_t>(beat)];
      if (note != kRest) {
        MixInto(music, Bell(NoteFrequency(note), 0.9), start + beat * kBeat, 0.3f, true);
      }
    }
  }
  Normalize(music, 0.7f);
  return music;
}

Signal Welcome() {
  Signal chime;
  int step = 0;
  for (int note : {72, 76, 79, 84}) {
    MixInto(chime, Bell(NoteFrequency(note), 1.2), 0.12 * step++, 0.5f);
  }
  Normalize(chime, 0.8f);
  return chime;
}

Signal GetAward() {
  Signal fanfare;
  int step = 0;
  for (int note : {67, 72, 76})
    MixInto(fanfare, Pluck(NoteFrequency(note), 0.3), 0.1 * step++, 0.6f);
  // The chord and the bell enter together at 0.3 s, one step after the last of the three rising
  // notes at 0, 0.1 and 0.2 s.
  for (int note : {60, 64, 67, 72}) MixInto(fanfare, Pad(NoteFrequency(note), 1.6), 0.3, 0.2f);
  MixInto(fanfare, Bell(NoteFrequency(79), 1.6), 0.3, 0.5f);
  step = 0;
  for (int note : {88, 91, 96})
    MixInto(fanfare, Bell(NoteFrequency(note), 0.6), 0.55 + 0.1 * step++, 0.2f);
  Normalize(fanfare, 0.8f);
  return fanfare;
}

Signal Click() {
  Signal click = Tick();
  Normalize(click, 0.6f);
  return click;
}

// Speaks one syllable sound per voiced character, with `at` as the running start time. "Hi!" puts
// syllables at 0.05 and 0.24 s, then adds 0.22 s for the sentence end.
Signal VoiceLine(std::u16string_view text, std::string_view speaker) {
  constexpr double kSyllable = 0.17;
  // Gives each speaker name a fixed base pitch, one of six from 220 to 370 in steps of 30; two
  // names may share one.
  const double base = 220 + static_cast<double>(StableHash(speaker) % 6) * 30;
  // Level, rising, dipping and falling, as the four tones of Mandarin.
  const std::array<std::array<double, 3>, 4> contours = {
      {{1.25, 1.25, 1.25}, {0.95, 1.1, 1.3}, {1.0, 0.8, 1.05}, {1.35, 1.1, 0.85}}};
  Signal line;
  double at = 0.05;
  for (char16_t c : text) {
    if (!IsSyllable(c)) {
      at += EndsSentence(c) ? 0.22 : 0.12;
      continue;
    }
    // The character code picks the contour by its remainder and the last Syllable argument by the
    // next two bits, so equal characters sound alike within a line. For 'a', 97, that is contour
    // 1, rising, and 0.
    const auto& contour = contours[c % 4];
    MixInto(
        line,
        Syllable(base * contour[0], base * contour[1], base * contour[2], kSyllable, (c / 4) % 4),
        at, 0.5f);
    at += kSyllable + 0.02;
  }
  // Sets the final length to 0.1 s past the running time, so trailing pauses are kept; an empty
  // text gives 0.15 s.
  line.resize(static_cast<std::size_t>(Frames(at + 0.1)));
  Normalize(line, 0.8f);
  return line;
}
