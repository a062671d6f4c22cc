// The limits of one process message from a web process to the browser, in one place. A page
// chooses the arguments of app.sendMessage and of zavQuery, and the browser's UI thread,
// which serves every window, query and request, would convert each message whole before any
// handler looked at it. So both sides count a message against these caps as they read it
// and refuse it at the first entry past one: the web process before it sends, the browser
// before it converts. Any thread.
//
// What the program really sends: no message has more than 8 arguments (the query router's
// "zavQueryMsg"; the widest "JsExt." layout has 5, the layer's own reports 4), none nests a
// list, and the largest text is an exam's result as zavQuery parameters (its evaluation
// detail, report and result, about 3 MiB for 100 spoken items at the speech engine's
// 120-word limit). The caps leave a wide margin over that.
#pragma once

#include <cstddef>
#include <string>

namespace zavenko {
namespace engine {

constexpr size_t kMaxMessageArguments = 64;  // entries of any one list
constexpr size_t kMaxMessageValues = 1024;   // entries of all its lists together
constexpr int kMaxMessageNesting = 32;       // lists within lists; the argument list is level 1
constexpr size_t kMaxMessageTextBytes = size_t{8} << 20;  // every text, as UTF-8
constexpr size_t kMaxMessageNameBytes = 1024;

// The reason given for a text with a NUL, wherever one is refused.
constexpr char kTextWithNulRefusal[] = "a text holds a NUL";

// Counts one message while it is built or read. Each call answers false once the message is
// past a cap, or holds a text with a NUL (a C string would cut such a text, so it is refused
// whole, never cut); from then on why() says what it was and every call answers false.
class MessageBudget {
 public:
  bool Name(const std::string& name);
  // A list at nesting `level` with `entries` entries, counted before any entry is read.
  bool List(size_t entries, int level);
  bool Text(const char* data, size_t size);
  bool Text(const std::string& text) { return Text(text.data(), text.size()); }
  bool Refuse(const std::string& why);

  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  size_t values_ = 0;
  size_t text_bytes_ = 0;
  std::string why_;
};

// The refusal's record for the log: the message's name (cut, never inside a character),
// its argument count and why.
std::string DescribeRefusal(const std::string& name, size_t arguments, const std::string& why);

}  // namespace engine
}  // namespace zavenko
