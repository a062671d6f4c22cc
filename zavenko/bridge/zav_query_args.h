// What every query request of the dispatcher shares: the reader of the "parameters" object
// by argument kind, the one-decimal cut of scores, the number format of built answers, the
// once-only answer of one query and what a request's work is handed. Used by the
// dispatcher's own sources only.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

#include "engine/browser.h"
#include "zavenko/bridge/zav_message_router.h"
#include "zavenko/bridge/zav_query_message.h"

namespace zavenko {

class ZavRunner;

namespace query {

// Reads arguments in the order a request lists them; each getter is false when the member
// is missing or of another kind, and so is every getter when the text is not one JSON
// object. The first of duplicate keys counts.
class Args {
 public:
  explicit Args(const std::string& parameters);
  // A number written without fraction or exponent that fits in 32 bits.
  bool Int(const char* name, int32_t* out) const;
  // A number held as a double, or an integer that fits in 32 bits.
  bool Number(const char* name, double* out) const;
  // As Number, then cut to one decimal toward zero; false when the tenfold leaves 32 bits.
  bool Score(const char* name, double* out) const;
  bool Text(const char* name, std::string* out) const;
  bool Flag(const char* name, bool* out) const;
  // Re-written as compact JSON.
  bool Array(const char* name, std::string* out) const;
  bool Object(const char* name, std::string* out) const;

 private:
  const rapidjson::Value* Find(const char* name) const;
  rapidjson::Document doc_;
  bool ok_ = false;
};

// 87.56 -> 87.5, -0.37 -> -0.3; false when v * 10 does not fit in a signed 32-bit integer.
bool TruncateScore(double v, double* out);
// As a default C++ stream writes a double: six significant digits (2.5, 4, 0.333333).
std::string FormatDouble(double v);
inline const char* FormatFlag(bool b) { return b ? "true" : "false"; }

// One query's answer: the first call answers, later ones are ignored.
class Answer {
 public:
  explicit Answer(engine::RefPtr<MessageRouterBrowserSide::Callback> callback)
      : callback_(std::move(callback)) {}
  void Success(const std::string& text);
  void Failure(const std::string& message);
  bool answered() const { return answered_; }
  // For work that answers later on another thread: this object answers no more.
  engine::RefPtr<MessageRouterBrowserSide::Callback> HandOff() {
    answered_ = true;
    return callback_;
  }

 private:
  engine::RefPtr<MessageRouterBrowserSide::Callback> callback_;
  bool answered_ = false;
};

constexpr int kFailureCode = -1;

// What one request's work is handed. UI thread.
struct Request {
  engine::RefPtr<engine::Browser> browser;
  const Args& args;
  const WindowShower& shower;
  ZavRunner* runner;  // null for the requests that need no runner
  Answer* answer;
};

// False once the browser's window is gone, so that a window request is refused.
bool HasWindowHost(const engine::RefPtr<engine::Browser>& browser);
// The shell's close handling decides what follows, as for the title bar's button.
void PostClose(const engine::RefPtr<engine::Browser>& browser);

}  // namespace query
}  // namespace zavenko
