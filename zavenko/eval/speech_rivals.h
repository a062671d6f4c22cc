// The near misses of a pronunciation: the phones a learner says in place of one of its
// vowels or of its final consonant ("bed" for "bad", "ship" for "sheep", "back" for "bag").
// The alignment offers each as a rival path beside the reference's phone, so a word read as
// its minimal pair is heard as that and not as a poorly said right word.
#pragma once

#include <string>
#include <vector>

#include "zavenko/eval/speech_lexicon.h"

namespace zavenko {

struct RivalPhone {
  std::string phone;
  // What taking it costs the path (natural log): a rival is taken only when it fits better than
  // the reference's phone by this much.
  double log_p = 0;
};

// The rivals of phone `i` of pronunciation `p` of a word that may be said any of `prons`
// ways: a vowel's common confusions, and the voicing or nasal partner of a final consonant.
// A rival that would make another of the word's pronunciations is left out, since saying
// that is right.
std::vector<RivalPhone> RivalPhones(const std::vector<Phones>& prons, size_t p, size_t i);

}  // namespace zavenko
