// readingmap-sounds --talk FILE --out DIR
//
// Writes the module's sounds into DIR: "bgm.wav", "welcome.wav", "getaward.wav", "click.wav",
// and a voice line "<audio>.wav" for every item of the talk table (FILE) that names one. A file
// whose content would not change is left untouched. All are 16-bit PCM: the same sources make the
// same bytes on every machine, which a lossy encoder's floating-point arithmetic (Vorbis, built
// differently for each architecture) would not.

#include <sndfile.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/utf.h"
#include "engine/platform/xml.h"
#include "sound_book.h"

namespace {

namespace fs = std::filesystem;

struct Output {
  std::string fileName;
  Signal samples;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Clip names become file names: letters, digits, "_" and "-" only.
bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  }
  return true;
}

std::string SpeakerOf(const std::string& clipName) {
  std::size_t cut = clipName.find_last_of('_');
  return cut == std::string::npos ? clipName : clipName.substr(0, cut);
}

std::vector<Output> VoiceLines(const std::string& talkFile) {
  engine::XmlDocument document = engine::XmlDocument::Parse(ReadText(talkFile));
  std::vector<Output> lines;
  if (!document.Root()) return lines;
  for (const engine::XmlElement& item : document.Root()->ChildElements()) {
    std::optional<std::string> audio = item.Attribute("audio");
    if (!audio || audio->empty()) continue;
    if (!IsPlainName(*audio))
      throw std::runtime_error(talkFile + ": unusable audio name " + *audio);
    std::u16string text = engine::Utf8ToUtf16(item.Attribute("text").value_or(""));
    lines.push_back({*audio + ".wav", VoiceLine(text, SpeakerOf(*audio))});
  }
  return lines;
}

void WriteSound(const fs::path& path, const Signal& samples) {
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) throw std::runtime_error(path.string() + ": " + sf_strerror(nullptr));
  sf_count_t written =
      sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
  if (written != static_cast<sf_count_t>(samples.size())) {
    throw std::runtime_error(path.string() + ": short write");
  }
}

// Writes beside the target and renames, so a reader (or another build writing the same folder)
// never sees half a file.
void Publish(const fs::path& folder, const Output& output) {
  const fs::path target = folder / output.fileName;
  const fs::path staged =
      folder / ("." + output.fileName + "." + std::to_string(getpid()) + ".tmp");
  WriteSound(staged, output.samples);
  if (fs::exists(target) && ReadText(target.string()) == ReadText(staged.string())) {
    fs::remove(staged);
    return;
  }
  fs::rename(staged, target);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::string(argv[1]) != "--talk" || std::string(argv[3]) != "--out") {
    std::cerr << "usage: readingmap-sounds --talk FILE --out DIR\n";
    return 2;
  }
  try {
    const fs::path folder = argv[4];
    fs::create_directories(folder);
    std::vector<Output> outputs = {{"bgm.wav", BackgroundMusic()},
                                   {"welcome.wav", Welcome()},
                                   {"getaward.wav", GetAward()},
                                   {"click.wav", Click()}};
    for (Output& line : VoiceLines(argv[2])) outputs.push_back(std::move(line));
    for (const Output& output : outputs) Publish(folder, output);
    std::cout << "readingmap-sounds: " << outputs.size() << " sounds in " << folder.string()
              << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "readingmap-sounds: " << e.what() << "\n";
    return 1;
  }
}
