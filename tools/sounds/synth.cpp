/*
 * Builds sounds as float sample buffers by adding sine waves. The plucked, bell, pad and tick
 * sounds pass their partial tables to one shared additive routine, while sung syllables run their
 * own loop because their pitch moves. Both paths shape loudness with the same envelope and size
 * their buffers through the same seconds-to-samples rounding. Samples are not clamped, so sums can
 * pass 1.0 until a signal is scaled to a chosen peak.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Rises over `attack` seconds and falls over `release` seconds at the end of `length`.
double Envelope(double t, double length, double attack, double release) {
  // An attack or release of 0 skips that ramp and avoids dividing by zero. Where the ramps overlap
  // they multiply, so a sound shorter than attack plus release never reaches full level.
  double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  double fall = release > 0 ? std::clamp((length - t) / release, 0.0, 1.0) : 1.0;
  return rise * fall;
}

// Sums partials of (ratio, amplitude, decay per second) under a short attack and release.
Signal Partials(double frequency, double seconds,
                std::initializer_list<std::array<double, 3>> partials, double attack,
                double release) {
  Signal signal(static_cast<std::size_t>(Frames(seconds)));
  for (std::size_t i = 0; i < signal.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double value = 0;
    for (const auto& [ratio, amplitude, decay] : partials) {
      value += amplitude * std::exp(-decay * t) * std::sin(kTwoPi * frequency * ratio * t);
    }
    signal[i] = static_cast<float>(value * Envelope(t, seconds, attack, release));
  }
  return signal;
}

// Formant pairs (Hz) of the vowels a, i, u, o.
constexpr std::array<std::array<double, 2>, 4> kVowels = {
    {{800, 1200}, {300, 2300}, {350, 800}, {500, 900}}};

// How strongly a vowel lets a harmonic at `hz` through: two resonance bumps.
double FormantGain(double hz, const std::array<double, 2>& formants) {
  double gain = 0;
  for (double formant : formants) {
    // The bump's width grows with the formant: 1000 Hz is one width from 800 Hz, adding exp(-1),
    // about 0.37.
    double distance = (hz - formant) / (0.25 * formant);
    gain += std::exp(-distance * distance);
  }
  // The floor of 0.15 keeps harmonics far from both formants faintly present.
  return 0.15 + gain;
}

}  // namespace

int Frames(double seconds) {
  return static_cast<int>(std::lround(seconds * kSampleRate));
}

double NoteFrequency(int midiNote) {
  return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

void MixInto(Signal& mix, const Signal& sound, double atSeconds, float gain, bool wrap) {
  std::size_t start = static_cast<std::size_t>(Frames(atSeconds));
  // Wrapping never grows `mix`, so the caller must give it the full loop length first.
  if (!wrap && mix.size() < start + sound.size()) mix.resize(start + sound.size());
  for (std::size_t i = 0; i < sound.size(); ++i) {
    std::size_t at = start + i;
    if (wrap) at %= mix.size();
    mix[at] += gain * sound[i];
  }
}

void Normalize(Signal& signal, float peak) {
  float loudest = 0;
  for (float sample : signal) loudest = std::max(loudest, std::abs(sample));
  // Silence has no peak to scale from and would divide by zero.
  if (loudest == 0) return;
  for (float& sample : signal) sample *= peak / loudest;
}

Signal Pluck(double frequency, double seconds) {
  return Partials(frequency, seconds, {{1, 1.0, 3}, {2, 0.5, 5}, {3, 0.25, 8}, {4, 0.1, 12}}, 0.005,
                  0.05);
}

Signal Bell(double frequency, double seconds) {
  return Partials(frequency, seconds,
                  {{1, 1.0, 2}, {2.76, 0.5, 4}, {5.4, 0.25, 7}, {8.93, 0.1, 11}}, 0.002, 0.1);
}

Signal Pad(double frequency, double seconds) {
  // Zero decay holds the partials level, leaving all shaping to the envelope; below one second the
  // pad stays short of full level.
  return Partials(frequency, seconds, {{1, 1.0, 0}, {2, 0.3, 0}, {3, 0.1, 0}}, 0.4, 0.6);
}

Signal Tick() {
  Signal tick = Partials(2200, 0.035, {{1, 1.0, 120}, {1.5, 0.6, 160}}, 0.0005, 0.01);
  std::uint32_t noise = 12345;  // a fixed seed: the same bytes on every build
  // Noise covers only the first quarter, 193 of 772 samples, fading linearly.
  for (std::size_t i = 0; i < tick.size() / 4; ++i) {
    noise = noise * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly and map to -1 up to just below 1.
    float value = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    tick[i] += 0.3f * value * (1.0f - static_cast<float>(i) / static_cast<float>(tick.size() / 4));
  }
  return tick;
}

Signal Syllable(double startHz, double middleHz, double endHz, double seconds, int vowel) {
  const auto& formants = kVowels[static_cast<std::size_t>(vowel) % kVowels.size()];
  Signal signal(static_cast<std::size_t>(Frames(seconds)));
  double phase = 0;
  for (std::size_t i = 0; i < signal.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double progress = t / seconds;
    // A quadratic through the three pitches.
    double pitch = startHz * (1 - progress) * (1 - 2 * progress) +
                   middleHz * 4 * progress * (1 - progress) + endHz * progress * (2 * progress - 1);
    // Phase is accumulated because the pitch changes per sample; computing it as pitch times `t`
    // would bend the glide.
    phase += kTwoPi * pitch / kSampleRate;
    double value = 0;
    for (int harmonic = 1; harmonic <= 12; ++harmonic) {
      // Gain follows the harmonic's current frequency, so the formants stay put while the pitch
      // glides.
      value += FormantGain(pitch * harmonic, formants) / harmonic * std::sin(phase * harmonic);
    }
    signal[i] = static_cast<float>(value * Envelope(t, seconds, 0.02, 0.05));
  }
  return signal;
}
