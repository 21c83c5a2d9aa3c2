/*
 * Decodes a clip's in-memory Ogg Vorbis bytes with stb_vorbis and hands the samples out on demand
 * as interleaved 16-bit frames. openVorbisHere() checks the clip against the stream, then passes
 * the decoder to a StbVorbisSound, which closes it when destroyed. Successive read() calls advance
 * one position until the clip's length or the data runs out.
 */
#include "platform/web/vorbis_fallback.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <climits>

#include "engine/media_checks.h"

namespace platform::web {
namespace {

class StbVorbisSound : public engine::SoundStream {
 public:
  StbVorbisSound(const engine::AudioClip& clip, stb_vorbis* vorbis)
      : clip_(clip),
        vorbis_(vorbis),
        frames_(static_cast<long long>(clip.length_seconds * clip.sample_rate + 0.5)),
        cut_(!engine::oggEndsCleanly(*clip.encoded)) {}
  ~StbVorbisSound() override { stb_vorbis_close(vorbis_); }
  StbVorbisSound(const StbVorbisSound&) = delete;
  StbVorbisSound& operator=(const StbVorbisSound&) = delete;

  int channels() const override { return clip_.channels; }
  int sampleRate() const override { return clip_.sample_rate; }
  int read(std::int16_t* out, int frames) override {
    if (ended_ || frames <= 0) return 0;
    const int want = static_cast<int>(std::min<long long>(frames, frames_ - at_));
    const int got = want > 0 ? stb_vorbis_get_samples_short_interleaved(vorbis_, clip_.channels, out,
                                                                        want * clip_.channels)
                             : 0;
    at_ += got;
    if (got == 0) {
      ended_ = true;
      // A shortfall of up to a twentieth of a second passes quietly (2205 frames at 44100 Hz),
      // unless the file's end was found cut at construction. With ended_ already set, later reads
      // return 0 early, so the report comes once.
      if (cut_ || frames_ - at_ > clip_.sample_rate / 20)
        engine::reportStoppedEarly(clip_.path, static_cast<double>(at_) / clip_.sample_rate);
    }
    return got;
  }

 private:
  engine::AudioClip clip_;  // a copy: it keeps the encoded bytes alive
  stb_vorbis* vorbis_;
  long long frames_;
  bool cut_;
  bool ended_ = false;
  long long at_ = 0;
};

}  // namespace

std::unique_ptr<engine::SoundStream> openVorbisHere(const engine::AudioClip& clip) {
  if (!clip.encoded || clip.encoded->size() >= static_cast<std::size_t>(INT_MAX)) return nullptr;
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(clip.encoded->data()),
                                         static_cast<int>(clip.encoded->size()), &error, nullptr);
  if (v == nullptr) return nullptr;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  // Frame counts and request sizes come from the clip, so a stream that disagrees is refused; no
  // StbVorbisSound owns v yet, hence the close here.
  if (info.channels != clip.channels || static_cast<int>(info.sample_rate) != clip.sample_rate) {
    stb_vorbis_close(v);
    return nullptr;
  }
  return std::make_unique<StbVorbisSound>(clip, v);
}

}  // namespace platform::web
