// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/settings.h"

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/services.h"

namespace engine {

// Keeps settings as a map in memory, backed by a storage when there is one and otherwise lost with
// the object. Reads first pick up changes made elsewhere, and each write stores the whole map at
// once and then tells the observer. Two counters let callers notice changes without comparing
// values. The rest converts the map to and from JSON and hands out the run's main settings and its
// named stores, which live in the run's services.
Settings::Settings(std::unique_ptr<SettingsStorage> storage) : storage_(std::move(storage)) {
  if (storage_) values_ = storage_->read();
}

// Runs before every read, so the full read is done only when the storage reports a change. If the
// values turn out equal, neither counter moves.
void Settings::refresh() const {
  if (!storage_ || !storage_->changedElsewhere()) return;
  SettingsStorage::Values now = storage_->read();
  if (now == values_) return;
  values_ = std::move(now);
  ++changes_elsewhere_;
  ++revision_;
}

// A write replaces everything stored, so with shared storage another writer's keys would be lost
// without this. If memory holds a=1 and someone else has added b=2, setting a to 3 stores a=3 and
// b=2.
void Settings::readBeforeWrite() {
  if (!storage_ || !storage_->shared()) return;
  storage_->changedElsewhere();  // what is read now includes it
  SettingsStorage::Values now = storage_->read();
  if (now == values_) return;
  values_ = std::move(now);
  ++changes_elsewhere_;
  ++revision_;
}

int Settings::changesElsewhere() const {
  refresh();
  return changes_elsewhere_;
}

// Goes up with each write, even of an equal value, and with each change found elsewhere. One set
// call can raise it by two when it finds such a change first.
long Settings::revision() const {
  refresh();
  return revision_;
}

// A missing key and a key that holds text both give 0; hasKey() tells a stored 0 from a missing
// key.
int Settings::getInt(const std::string& key) const {
  refresh();
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : 0;
}

std::string Settings::getString(const std::string& key) const {
  refresh();
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string();
}

bool Settings::hasKey(const std::string& key) const {
  refresh();
  return values_.count(key) != 0;
}

void Settings::setInt(const std::string& key, int value) {
  readBeforeWrite();
  // Replaces whatever was there, including a text value under the same key.
  values_[key] = value;
  ++revision_;
  persist();
  // Told last, when the value is in the map and has been handed to the storage.
  if (observer_) observer_->settingWritten(key, value);
}

void Settings::setString(const std::string& key, const std::string& value) {
  readBeforeWrite();
  values_[key] = value;
  ++revision_;
  persist();
  if (observer_) observer_->settingWritten(key, value);
}

// Does not read the storage first, as nothing is to be kept: keys written elsewhere go as well.
void Settings::deleteAll() {
  values_.clear();
  ++revision_;
  persist();
  if (observer_) observer_->settingsCleared();
}

void Settings::persist() {
  if (storage_) storage_->write(values_);
}

std::string settingsToJson(const SettingsStorage::Values& values) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) {
      j[key] = *i;
    } else {
      j[key] = std::get<std::string>(value);
    }
  }
  return j.dump(2) + "\n";
}

// Adds to `values` and overwrites equal keys without clearing the map. Returns false only when the
// text is not a JSON object; a single unusable entry does not stop the rest.
bool settingsFromJson(const std::string& text, SettingsStorage::Values& values,
                      std::vector<std::string>& skipped) {
  // The last argument turns parse exceptions off, so bad text comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  for (const auto& [key, value] : j.items()) {
    if (value.is_number_integer()) {
      // A whole number beyond the int range is not one the game wrote: read as absent, rather
      // than wrapped to some other value.
      const bool fits = value.is_number_unsigned()
                            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                            : value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
      // 3000000000 is logged and left out here, but it is not added to `skipped`, which is for
      // values of other kinds.
      if (!fits) {
        log("settings: ignoring \"" + key + "\": " + value.dump() +
            " is outside the range of a stored number");
        continue;
      }
      values[key] = static_cast<int>(value.get<std::int64_t>());
    } else if (value.is_string()) {
      values[key] = value.get<std::string>();
    } else {
      // Fractions, booleans, nulls, lists and objects end up here, even a number written as 1.0.
      skipped.push_back(key);
    }
  }
  return true;
}

namespace {
// The run's stores besides the game's own settings (the analytics counts), by name.
struct NamedStores {
  std::map<std::string, std::unique_ptr<Settings>, std::less<>> by_name;
};
}  // namespace

Settings& settings() { return services().get<Settings>(); }

void installSettings(std::unique_ptr<Settings> s) {
  Services& run = services();
  run.put(s ? std::move(s) : std::make_unique<Settings>());
  // Drops the open named stores, so each is opened again at its next use. References that
  // settingsStore() gave out earlier end here.
  run.get<NamedStores>().by_name.clear();
}

Settings& settingsStore(const std::string& name) {
  auto& stores = services().get<NamedStores>().by_name;
  auto it = stores.find(name);
  if (it == stores.end()) {
    Platform* p = currentPlatform();
    // Opened at first use and kept for the run. Without a platform the store has no storage and
    // lives in memory only.
    it = stores.emplace(name, std::make_unique<Settings>(p != nullptr ? p->openSettings(name) : nullptr))
             .first;
  }
  return *it->second;
}

}  // namespace engine
