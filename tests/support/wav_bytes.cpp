/*
 * Builds the WAV file in memory, header fields first and then zero samples.
 */
#include "wav_bytes.h"

namespace {

void AppendLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  // Lowest byte first: 8000 is 0x1F40, so four bytes come out as 40 1F 00 00.
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string SilentWav(std::uint32_t frames) {
  const std::uint32_t dataSize = frames * 2;
  std::string bytes = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36. For 100 frames it is 236.
  AppendLittleEndian(bytes, 36 + dataSize, 4);
  bytes += "WAVEfmt ";
  AppendLittleEndian(bytes, 16, 4);  // format chunk size
  AppendLittleEndian(bytes, 1, 2);   // PCM
  AppendLittleEndian(bytes, 1, 2);   // mono
  AppendLittleEndian(bytes, 8000, 4);
  AppendLittleEndian(bytes, 16000, 4);  // bytes per second
  AppendLittleEndian(bytes, 2, 2);      // bytes per frame
  AppendLittleEndian(bytes, 16, 2);     // bits per sample
  bytes += "data";
  AppendLittleEndian(bytes, dataSize, 4);
  bytes.append(dataSize, '\0');
  return bytes;
}
