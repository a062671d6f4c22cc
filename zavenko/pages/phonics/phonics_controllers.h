// The phonics unit trainings. The outer pages of the card, game and sentence units
// ("phonics_card.tpl", "phonics_game.tpl", "phonics_sentence.tpl" and their "pop_" twins)
// carry the unit and its lesson for their frame; the frames ("..._ifm.tpl") hand their script
// the unit's items from its "list.xml": the cards with picture and sound, the game's choices
// each with its sound, the sentence's words, both in an order drawn for each render. The
// video page ("phonics_video.tpl", "pop_phonics_video.tpl") gives its player the unit's
// video. IO thread; only read.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PhonicsCardController : public PageController {
 public:
  explicit PhonicsCardController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PhonicsGameController : public PageController {
 public:
  explicit PhonicsGameController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PhonicsSentenceController : public PageController {
 public:
  explicit PhonicsSentenceController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PhonicsCardIfmController : public PageController {
 public:
  explicit PhonicsCardIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PhonicsGameIfmController : public PageController {
 public:
  explicit PhonicsGameIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PhonicsSentenceIfmController : public PageController {
 public:
  explicit PhonicsSentenceIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PhonicsVideoController : public PageController {
 public:
  explicit PhonicsVideoController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
