// The local engine's one process-wide sentence list: the sentences of the form file loaded
// last. Every thread that loads, reads and clears it takes the list's lock for the whole
// sequence (SentenceListLock), so a formatter on the UI thread never reads a list an
// evaluation on a pool thread is loading. Each call also takes the lock by itself.
#pragma once

#include <string>

namespace zavenko {

// Holds the list's (recursive) lock while it lives.
class SentenceListLock {
 public:
  SentenceListLock();
  ~SentenceListLock();
  SentenceListLock(const SentenceListLock&) = delete;
  SentenceListLock& operator=(const SentenceListLock&) = delete;
};

// Empties the list, then reads the form file at `path` into it; a file that does not check
// leaves it empty. The number of sentences loaded, or -1.
int EngineLoadForm(const char* path);
// A copy of loaded sentence `n` (0-based); "" for a negative or too large `n`.
std::string EngineGetSentenceText(int n);
void EngineClearSentences();

}  // namespace zavenko
