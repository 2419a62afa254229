#include "resources/RAudio.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/audio/clip_decoder.h"
#include "engine/net/download.h"
#include "engine/net/http_request.h"
#include "engine/platform/exceptions.h"
#include "engine/resources/decode_worker.h"
#include "net/NetWorkManager.h"
#include "util/PathUtils.h"

namespace {

// What the download left for the routine; shared with the request's callbacks, which may
// outlive the routine.
struct DownloadedData {
  bool ended = false;
  std::vector<std::uint8_t> bytes;
};

// Aborts the download when the routine's frame goes before the download ended.
struct AbortWhenAbandoned {
  std::shared_ptr<engine::HttpRequest> request;

  ~AbortWhenAbandoned() {
    if (request && !request->hasEnded()) request->Abort();
  }
};

std::shared_ptr<engine::HttpRequest> StartDownload(const std::string& url,
                                                   const std::shared_ptr<DownloadedData>& data) {
  return engine::StartDownload(NetWorkManager::Singleton()->GetHttpClient(), url,
                               {[data](const std::string&, std::span<const std::uint8_t> bytes) {
                                  data->bytes.assign(bytes.begin(), bytes.end());
                                  data->ended = true;
                                },
                                [data](const std::string&) { data->ended = true; }, nullptr});
}

// nullptr when the bytes are no clip of the format the address names (any, when it names none).
// Runs on the decode worker.
std::shared_ptr<const engine::ClipSamples> SamplesFrom(const std::string& url,
                                                       std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  try {
    return engine::DecodeClipSamples(
        bytes, url, engine::AudioFormatFromAddress(url).value_or(engine::AudioFormat::Any));
  } catch (const engine::FormatException&) {
    return nullptr;
  }
}

// What the decode worker handed back; shared with its delivery, which may outlive the routine.
struct DecodedClip {
  bool ended = false;
  std::shared_ptr<const engine::ClipSamples> samples;
};

}  // namespace

engine::Ref<engine::AudioClip> RAudio::Load(const std::string& name) {
  return Load(PathUtils::CombinePath(kAudioPath, name), engine::AssetKind::AudioClip)
      .As<engine::AudioClip>();
}

engine::RoutineId RAudio::LoadFromUrl(const std::string& url, engine::Behaviour* coroutineBehaviour,
                                      CompleteDelegate completeDelegate,
                                      FailedDelegate failedDelegate) {
  if (coroutineBehaviour == nullptr) return {};
  return coroutineBehaviour->StartRoutine(
      LoadFromUrl(url, std::move(completeDelegate), std::move(failedDelegate)));
}

engine::Routine RAudio::LoadFromUrl(std::string url, CompleteDelegate completeDelegate,
                                    FailedDelegate failedDelegate) {
  auto data = std::make_shared<DownloadedData>();
  AbortWhenAbandoned download{StartDownload(url, data)};
  // Named: GCC 12 destroys a temporary awaiter holding a std::function twice.
  engine::WaitUntil downloaded{[data] { return data->ended; }};
  co_await downloaded;
  if (!completeDelegate) co_return;
  // Decoded off the main thread, across frames like the download.
  auto decoded = std::make_shared<DecodedClip>();
  engine::DecodeWorker::Instance().Post<std::shared_ptr<const engine::ClipSamples>>(
      [url, bytes = std::move(data->bytes)] { return SamplesFrom(url, bytes); },
      [decoded](std::shared_ptr<const engine::ClipSamples> samples) {
        decoded->samples = std::move(samples);
        decoded->ended = true;
      });
  engine::WaitUntil clipDecoded{[decoded] { return decoded->ended; }};
  co_await clipDecoded;
  try {
    DeliverClip(std::move(decoded->samples), completeDelegate, failedDelegate);
  } catch (const std::exception&) {
    // Past the download only a missing clip is reported; any other failure ends it silently.
  }
}

void RAudio::DeliverClip(std::shared_ptr<const engine::ClipSamples> samples,
                         const CompleteDelegate& completeDelegate,
                         const FailedDelegate& failedDelegate) {
  if (!samples) {
    if (failedDelegate) failedDelegate();
    return;
  }
  auto clip = std::make_unique<engine::AudioClip>(std::move(samples));
  clip->SetName("audio_url_name_" + std::to_string(url_index));
  ++url_index;
  completeDelegate(std::move(clip));
}
