#pragma once

// The resource loader's decoders: PNG pictures and Ogg Vorbis sounds, from the bytes of a file.

#include <memory>
#include <string>

#include "engine/resources.h"

namespace engine {

bool readPngSize(const std::string& bytes, int& width, int& height);
bool decodePng(const std::string& bytes, Pixels& out);

bool readOggInfo(const std::string& bytes, int& channels, int& sample_rate, double& seconds);
// The stream keeps the bytes alive while it reads them.
std::unique_ptr<SoundStream> openOgg(std::shared_ptr<const std::string> bytes);

}  // namespace engine
