#include "engine/decoders.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstdlib>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

const unsigned char* data(const std::string& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

bool fitsInt(const std::string& bytes) { return bytes.size() < static_cast<std::size_t>(INT_MAX); }

class OggStream : public SoundStream {
 public:
  OggStream(std::shared_ptr<const std::string> bytes, stb_vorbis* vorbis)
      : bytes_(std::move(bytes)), vorbis_(vorbis), info_(stb_vorbis_get_info(vorbis)) {}
  ~OggStream() override { stb_vorbis_close(vorbis_); }
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  int channels() const override { return info_.channels; }
  int sampleRate() const override { return static_cast<int>(info_.sample_rate); }
  int read(std::int16_t* out, int frames) override {
    return stb_vorbis_get_samples_short_interleaved(vorbis_, info_.channels, out, frames * info_.channels);
  }

 private:
  std::shared_ptr<const std::string> bytes_;
  stb_vorbis* vorbis_;
  stb_vorbis_info info_;
};

}  // namespace

bool readPngSize(const std::string& bytes, int& width, int& height) {
  int channels = 0;
  return fitsInt(bytes) &&
         stbi_info_from_memory(data(bytes), static_cast<int>(bytes.size()), &width, &height, &channels) != 0;
}

bool decodePng(const std::string& bytes, Pixels& out) {
  if (!fitsInt(bytes)) return false;
  int channels = 0;
  unsigned char* pixels = stbi_load_from_memory(data(bytes), static_cast<int>(bytes.size()), &out.width,
                                                &out.height, &channels, 4);
  if (pixels == nullptr) return false;
  out.rgba.assign(pixels,
                  pixels + static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  stbi_image_free(pixels);
  return true;
}

bool readOggInfo(const std::string& bytes, int& channels, int& sample_rate, double& seconds) {
  if (!fitsInt(bytes)) return false;
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(data(bytes), static_cast<int>(bytes.size()), &error, nullptr);
  if (v == nullptr) return false;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  channels = info.channels;
  sample_rate = static_cast<int>(info.sample_rate);
  seconds = stb_vorbis_stream_length_in_seconds(v);
  stb_vorbis_close(v);
  return true;
}

std::unique_ptr<SoundStream> openOgg(std::shared_ptr<const std::string> bytes) {
  if (!bytes || !fitsInt(*bytes)) return nullptr;
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(data(*bytes), static_cast<int>(bytes->size()), &error, nullptr);
  if (v == nullptr) return nullptr;
  return std::make_unique<OggStream>(std::move(bytes), v);
}

}  // namespace engine
