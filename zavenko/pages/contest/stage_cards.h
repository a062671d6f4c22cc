// The cards of the current stage list ("STAGE_CARDS" of "content_contestlist.tpl"), written
// as the page's own markup while the stages are read: a list holds hundreds of stages, and a
// template row of a dozen named cells for each, looked up by name again for each tag, cost
// more than the markup itself. Each text is escaped as a template's ESCAPE=HTML escapes it.
// One object per render, IO thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zavenko/pages/page_kit.h"

namespace zavenko {
namespace contest {

class StageCards {
 public:
  // What one card shows; the texts are already repaired UTF-8.
  struct Stage {
    int32_t activity = 0, stage = 0, status = 0;
    bool hot = false, joined = false;
    std::string_view name, organizer, status_desc;
    // The two ends of its dates.
    std::string_view from, to;
    const page_kit::CachedPicture* picture = nullptr;
  };

  // Writes the card of `stage` after the cards of the user's city (`in_city`) or after the
  // others'; answers the card's number, by which OfferJoin finds it.
  size_t Add(const Stage& stage, bool in_city);
  // The card numbered `card` says the user may join its stage and shows the join button.
  void OfferJoin(size_t card);

  bool empty() const { return placed_.empty(); }
  // The cards of the user's city, then the others', each in the order they were added.
  std::string Take();

 private:
  // Where a card stands: `size` bytes at `begin`; its join flag and button, which are only
  // known once every stage has been read, follow from `could_join`.
  struct Placed {
    bool in_city;
    bool could_join;
    const char* begin;
    size_t size;
    char* join_flag;
  };
  // The cards are written into blocks that never move, so that a long list is not copied
  // again each time it outgrows its room; a card stands in one block.
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size = 0, used = 0;
  };

  // Room for `most` more bytes in the last block.
  char* Room(size_t most);
  // A text escaped, its room kept from card to card. A text that many stages share (an
  // organizer, a state, dates) is escaped again only when it differs from the text before.
  class Escaped {
   public:
    explicit Escaped(bool shared) : shared_(shared) {}
    const std::string& Of(std::string_view text);

   private:
    const bool shared_;
    bool made_ = false;
    std::string text_, escaped_;
  };

  std::vector<Block> blocks_;
  std::vector<Placed> placed_;
  size_t written_ = 0;  // bytes of every card
  Escaped name_{false}, organizer_{true}, status_desc_{true}, source_{false}, from_{true},
      to_{true};
};

}  // namespace contest
}  // namespace zavenko
