#pragma once

#include <string>

#include "engine/settings.h"

namespace engine::web {

// Stored settings in the browser's localStorage, as one JSON text. A browser that refuses
// storage (private windows) keeps the settings for this visit only.
class LocalStorageSettings : public SettingsStorage {
 public:
  Values read() override;
  void write(const Values& values) override;
};

std::string browserLanguage();
std::string browserCallStack();
// Browsers start sound only after a user gesture; call from a touch or click handler.
void unlockAudio();

}  // namespace engine::web
