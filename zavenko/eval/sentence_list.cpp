// The engine's sentence list and its lock.
#include "zavenko/eval/sentence_list.h"

#include <mutex>
#include <vector>

#include "zavenko/eval/form_file.h"

namespace zavenko {
namespace {

// Keeps one sentence list for the process; each function here locks it before touching it. The
// lock is recursive so that a thread already holding a SentenceListLock across a load and its
// reads can call them without deadlocking itself.
std::recursive_mutex& ListLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Guarded by ListLock().
std::vector<FormSentence>& List() {
  static std::vector<FormSentence> list;
  return list;
}

}  // namespace

SentenceListLock::SentenceListLock() { ListLock().lock(); }
SentenceListLock::~SentenceListLock() { ListLock().unlock(); }

int EngineLoadForm(const char* path) {
  SentenceListLock lock;
  List().clear();
  if (!path) return -1;
  std::vector<FormSentence> read;
  if (!ReadFormFile(path, &read)) return -1;
  List().swap(read);
  return static_cast<int>(List().size());
}

std::string EngineGetSentenceText(int n) {
  SentenceListLock lock;
  if (n < 0 || static_cast<size_t>(n) >= List().size()) return "";
  // The copy is made before `lock` is released, so later loads cannot change it.
  return List()[n].text;
}

void EngineClearSentences() {
  SentenceListLock lock;
  List().clear();
}

}  // namespace zavenko
