// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/trace_writer.h"

#include <iostream>

#include "app/error_line.h"
#include "engine/log.h"
#include "platform/posix/posix.h"

namespace app {

// Turns engine, settings and log events into JSON lines for either a file or a sink, whichever the
// constructor set up. attach registers the writer for all three kinds of event, and each callback
// builds a small JSON object and passes it to write, which adds the time and sends it out under
// the mutex. A run closes with end, detach, finish, in that order, as closeRunTrace does.
TraceWriter::TraceWriter(const std::string& file) : out_(platform::posix::openForWriting(file, problem_)) {}

TraceWriter::TraceWriter(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

// Detaches first, so neither the engine nor the settings keep a pointer to a destroyed observer.
// After finish, out_ is null and the file is not closed twice.
TraceWriter::~TraceWriter() {
  detach();
  if (out_ != nullptr) std::fclose(out_);
}

void TraceWriter::attach(engine::Engine& engine) {
  engine_ = &engine;
  engine.setObserver(this);
  engine::settings().setObserver(this);
  log_id_ = engine::subscribeLog([this](std::string_view line) {
    write({{"ev", "log"}, {"text", std::string(line)}});
  });
}

// Can be called again without harm: a zero log_id_ and a null engine_ mark what is already
// released. Lines written afterwards carry time 0.0.
void TraceWriter::detach() {
  if (log_id_ != 0) engine::unsubscribeLog(log_id_);
  log_id_ = 0;
  if (engine_ != nullptr) {
    engine_->setObserver(nullptr);
    engine::settings().setObserver(nullptr);
  }
  engine_ = nullptr;
}

void TraceWriter::end() { write({{"ev", "end"}}); }

bool TraceWriter::finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (out_ != nullptr) {
    // fclose stands first in the || so that the file is closed even after an earlier failure; its
    // own result counts because buffered data may fail only then.
    failed_ = std::fclose(out_) != 0 || failed_;
    out_ = nullptr;
  }
  return !failed_;
}

void TraceWriter::write(nlohmann::ordered_json event) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The time goes in first and ordered_json keeps that order, so an end event at 1.5 seconds
  // becomes {"t":1.5,"ev":"end"}.
  nlohmann::ordered_json line = {{"t", engine_ ? engine_->timeFromAnyThread() : 0.0}};
  for (auto& [key, value] : event.items()) line[key] = value;
  // Invalid UTF-8 in a log line must not stop the run.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (sink_) {
    sink_(text);
    return;
  }
  // After one failed write the later lines are dropped, so nothing is appended behind a possibly
  // half-written line.
  if (failed_ || out_ == nullptr) return;
  // A failed write is told once, when the run ends (the log itself is traced).
  failed_ = std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fputc('\n', out_) == EOF ||
            std::fflush(out_) != 0;
}

void TraceWriter::sceneLoaded(const std::string& name) { write({{"ev", "scene"}, {"name", name}}); }

void TraceWriter::spriteSet(const engine::Object& object, const engine::Sprite* sprite) {
  // A null sprite is written as JSON null, so the key is there in either case.
  write({{"ev", "sprite"},
         {"object", object.path()},
         {"sprite", sprite ? nlohmann::ordered_json(sprite->path) : nlohmann::ordered_json()}});
}

void TraceWriter::audioEvent(const engine::Object& object, const engine::AudioClip* clip,
                             const char* action) {
  write({{"ev", "audio"},
         {"object", object.path()},
         {"clip", clip ? nlohmann::ordered_json(clip->path) : nlohmann::ordered_json()},
         {"action", action}});
}

void TraceWriter::commandInvoked(const engine::Object& object, const std::string& command) {
  write({{"ev", "command"}, {"object", object.path()}, {"name", command}});
}

void TraceWriter::sceneReady(const std::string& name) { write({{"ev", "ready"}, {"scene", name}}); }

void TraceWriter::settingWritten(const std::string& key, const std::variant<int, std::string>& value) {
  // Keeps the stored type visible: the int 3 is written as 3, the string "3" with its quotes.
  nlohmann::ordered_json v = std::holds_alternative<int>(value)
                                 ? nlohmann::ordered_json(std::get<int>(value))
                                 : nlohmann::ordered_json(std::get<std::string>(value));
  write({{"ev", "setting"}, {"key", key}, {"value", v}});
}

void TraceWriter::settingsCleared() { write({{"ev", "settings-cleared"}}); }

bool openRunTrace(const std::string& file, std::unique_ptr<TraceWriter>& out) {
  if (file.empty()) return true;
  out = std::make_unique<TraceWriter>(file);
  if (out->ok()) return true;
  printError("singalong: cannot write the trace " + file + " (" + out->problem() + ")");
  return false;
}

int closeRunTrace(TraceWriter& trace, const std::string& file, int status) {
  // The end line is written while the engine is still attached, so it carries the run's time;
  // detaching before finish keeps later events away from the closed file.
  trace.end();
  trace.detach();
  if (trace.finish()) return status;
  printError("singalong: the trace " + file + " could not be written in full");
  // A status the run already has wins: 0 becomes 6, but 130 stays 130.
  return status == 0 ? 6 : status;
}

}  // namespace app
