// The word dictation of one unit, and the outer page of text recitation that works alike:
// the outer page ("dictation.tpl", "pop_dictation.tpl", "recite.tpl", "pop_recite.tpl")
// passes its query on to its frame; the frame ("dictation_ifm.tpl", "pop_dictation_ifm.tpl")
// lists the unit's words with their play data, the last dictation result when the unit is
// trained inside a task and the neighbouring word units of the lesson when it is trained from
// a book; level 2 ("dictation_level2.tpl", "pop_dictation_level2.tpl") hands its script the
// words in an order drawn for each render. IO thread; only read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class DictationController : public PageController {
 public:
  explicit DictationController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class DictationIfmController : public PageController {
 public:
  explicit DictationIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class DictationLevel2Controller : public PageController {
 public:
  explicit DictationLevel2Controller(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

// Level 2 seeds its own generator once per render from the system's entropy source; a test
// pins the seed of every later render with a value, and gives it back with nullopt.
void SetDictationSeedForTesting(std::optional<uint64_t> seed);

}  // namespace zavenko
