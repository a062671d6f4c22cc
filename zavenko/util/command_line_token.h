// The start-up token: a program or link that starts the client may pass one argument of
// key=value pairs carrying "token". It is read once, kept in a process-wide object, and a
// second start hands it to the running client (ActivateRunningInstance) before it exits.
#pragma once

#include <string>
#include <vector>

namespace zavenko {

// The main window's class and title, by which a second start finds the running client.
extern const char kMainWindowClass[];  // "VIVUVUDOVEVEVEDE"
extern const char kMainWindowTitle[];  // "扎文柯教师端"
// Code of the token hand-over notice.
constexpr unsigned kTokenHandOverCode = 1081;

class CommandLineToken {
 public:
  // Reads the token from this process's command line and becomes the process-wide object.
  CommandLineToken();
  virtual ~CommandLineToken();
  CommandLineToken(const CommandLineToken&) = delete;
  CommandLineToken& operator=(const CommandLineToken&) = delete;

  // The token of the process-wide object; empty while none exists.
  std::u16string GetToken() const;

 private:
  std::u16string token_;
};

// The token of an argument list (the program path first): the value of the first
// "key=value" match whose key is exactly "token", when there is exactly one argument.
std::u16string ParseCommandLineToken(const std::vector<std::string>& arguments);
// The same for this process's own command line.
std::u16string ParseCommandLineToken();

// Asks the running client's main window to come to the front and hands it the token of
// `token` (UTF-16 with its terminating zero; no data at all when the token is empty, which
// only raises the window). Waits up to 15 s for the window to take it.
void ActivateRunningInstance(const CommandLineToken& token);

// Decodes the notice's bytes back into the token (the receiving side).
std::u16string TokenFromHandOver(const std::string& bytes);

}  // namespace zavenko
