// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// Where stored settings are kept between runs (a file, localStorage, or nothing).
class SettingsStorage {
 public:
  using Values = std::map<std::string, std::variant<int, std::string>, std::less<>>;
  virtual ~SettingsStorage() = default;
  // Returns what is stored; an unreadable or corrupt store is logged and read as empty.
  virtual Values read() = 0;
  virtual void write(const Values& values) = 0;
  // Whether others write the same store while the game runs (another tab of the same page): it
  // is then read again before each write, so a write changes only its own key and never undoes
  // another writer's choice.
  virtual bool shared() const { return false; }
  // Whether another writer has changed the store since this was last asked (a shared store).
  virtual bool changedElsewhere() { return false; }
};

// The JSON text that storages keep: {"key": 1, "other": "text"}. Parsing returns false for text
// that is not such an object; entries of another kind are skipped, each named in `skipped`.
std::string settingsToJson(const SettingsStorage::Values& values);
bool settingsFromJson(const std::string& text, SettingsStorage::Values& values,
                      std::vector<std::string>& skipped);

// Watches writes (the headless trace uses it).
class SettingsObserver {
 public:
  virtual ~SettingsObserver() = default;
  virtual void settingWritten(const std::string& key, const std::variant<int, std::string>& value) = 0;
  virtual void settingsCleared() = 0;
};

// The persistent key-value store of integers and texts. A missing integer reads 0, a missing
// text reads "". Every write is handed to the storage at once. A store others write too is read
// again when they have changed it and before each write (SettingsStorage::shared).
class Settings {
 public:
  explicit Settings(std::unique_ptr<SettingsStorage> storage = nullptr);

  int getInt(const std::string& key) const;
  std::string getString(const std::string& key) const;
  bool hasKey(const std::string& key) const;
  void setInt(const std::string& key, int value);
  void setString(const std::string& key, const std::string& value);
  void deleteAll();

  void setObserver(SettingsObserver* observer) { observer_ = observer; }
  // Counts the times the values were found changed by another writer, for what shows them.
  int changesElsewhere() const;
  // Counts every change of the values, written here or found written elsewhere: what shows a
  // setting reads it again only when this has moved, rather than every frame.
  long revision() const;

 private:
  void persist();
  // Reads the store again when another writer has changed it.
  void refresh() const;
  // Before a write to a shared store: what the others have stored by now.
  void readBeforeWrite();

  std::unique_ptr<SettingsStorage> storage_;
  mutable SettingsStorage::Values values_;
  mutable int changes_elsewhere_ = 0;
  mutable long revision_ = 0;
  SettingsObserver* observer_ = nullptr;
};

// The settings of the running game. Until the engine installs its own, a memory-only store.
Settings& settings();
// Installs the game's settings; every other store (settingsStore) starts afresh with it.
void installSettings(std::unique_ptr<Settings> settings);
// A store kept apart from the game's settings (the analytics counts), so the game's settings
// hold only the keys the game defines. Opened from the current platform on first use (in
// memory when there is none, or it keeps nothing).
Settings& settingsStore(const std::string& name);

}  // namespace engine
