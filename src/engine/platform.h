// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/vec.h"

namespace engine {

class AudioOutput;
class Decoders;
class Microphone;
class SettingsStorage;

// How reading a file went. Missing and unreadable differ, so a caller can tell "not there yet"
// from "there, but refused". NotPlain (a folder, a pipe, a device) and TooLarge (past the
// caller's ceiling) are found before a byte is read.
enum class FileStatus { Ok, Missing, Unreadable, NotPlain, TooLarge };

// Where files stand on a port that fetches them apart from the program (the browser): here,
// still on their way, or not to be had now (asking again later tries again). In that order, so
// the worst of several is their largest.
enum class Availability { Here, Coming, Unavailable };

// What a port supplies to the engine: the screen, the sound output, a microphone, its decoders, reading
// files, where stored settings live, and a few facts of the device. Each port implements it once, in
// src/platform/; the engine and the game see nothing else of the platform.
inline constexpr const char* kSettingsStore = "settings";

class Platform {
 public:
  virtual ~Platform() = default;

  // Drawing-buffer size in pixels.
  virtual Vec2 screenSize() const = 0;
  virtual AudioOutput& audio() = 0;
  // The microphone, when the port has a way to one (null: none, the game plays without it).
  virtual Microphone* microphone() { return nullptr; }
  // The picture and sound decoders the resource loader reads and decodes assets with.
  virtual const Decoders& decoders() const = 0;
  // Reads a whole plain file of at most `max_bytes` into `out` (engine/file_limits.h has the
  // ceiling of each kind of file); anything else is refused without reading or waiting.
  virtual FileStatus readFile(const std::string& path, std::string& out, std::size_t max_bytes) const = 0;
  // Whether a file can be read now. A port that fetches files on demand (the browser) starts
  // fetching it, ahead of anything fetched in the background, and says Coming until it has
  // arrived, so a caller can wait a few ticks instead of going without.
  virtual Availability fileAvailability(const std::string& /*path*/) const { return Availability::Here; }
  // The same of a file asked for already, without asking again (and so without the port's
  // sign that the game waits): a late sprite or sound looked at each frame.
  virtual Availability fileArrival(const std::string& path) const { return fileAvailability(path); }
  // The same for a group of files that such a port fetches together, named by its build (the
  // files a scene shows beyond those it always has are a group named after the scene: a scene
  // is entered only once they are all here).
  virtual Availability groupAvailability(const std::string& /*group*/) const { return Availability::Here; }
  // Fetch a file, or a group, in the background behind anything asked for, so it is here when
  // asked for. (Const as the questions above are: only the port's fetching changes.)
  virtual void prefetchFile(const std::string& /*path*/) const {}
  virtual void prefetchGroup(const std::string& /*group*/) const {}
  // Whether a file here can be a symbolic link, so the loader checks where each one leads. The
  // browser's file system holds only the files the page itself put there.
  virtual bool filesMayBeLinks() const { return true; }
  // The place a store of settings persists; null keeps it in memory for this run. The store
  // kSettingsStore holds the game's settings; other names (the analytics counts) are kept apart
  // from it, each in its own place.
  virtual std::unique_ptr<SettingsStorage> openSettings(const std::string& store) = 0;
  // Device language as an ISO-like code ("en", "es-MX", "de_DE.UTF-8", ...).
  virtual std::string deviceLanguage() const = 0;
  virtual std::string callStack() const = 0;
  // Local date and time as 100-nanosecond ticks since midnight of 1 January of year 1.
  virtual std::int64_t localDateTimeTicks() const = 0;
  // Told when the engine's time advances (a simulated sound clock follows it).
  virtual void timeAdvanced(double /*seconds*/) {}
  // Whether work can run on threads of its own beside the game's (a page built without threads
  // cannot: such work then runs on the game's thread, in a later frame).
  virtual bool hasThreads() const { return true; }
};

// The platform of the running game; the engine installs its own while it exists. Safe to read
// from any thread.
Platform* currentPlatform();
void setCurrentPlatform(Platform* platform);

// The running platform's facts. Without a platform (plain code under test): UTC as local time,
// "en", no call stack, and threads.
std::int64_t localDateTimeTicks();
std::string deviceLanguage();
// The call stack as one line, its frames joined by " <- ".
std::string callStackText();
bool platformHasThreads();

// App version text, fixed by the build.
std::string appVersionText();

// 100-ns ticks of a civil local date and time (proleptic Gregorian calendar).
std::int64_t ticksFromCivil(int year, int month, int day, int hour, int minute, double second);

}  // namespace engine
