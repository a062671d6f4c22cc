// The freshness check of one resource library kind ("JsExt.CheckListenLib",
// "JsExt.CheckLexiconLib", "JsExt.CheckGrammarLib"): once per run, every item of a downloaded
// library whose content or sound file is no longer under the unit folder is marked as not
// downloaded (its "_old" column emptied), so that the library download fetches it again.
// File thread only.
#pragma once

#include "zavenko/net/lib_catalog_requests.h"

namespace zavenko {

class ZavRunner;

// Which of the core's once-per-run flags belongs to a kind.
struct LibCheckFlag {
  bool (ZavRunner::*is_checked)() const;
  void (ZavRunner::*set_checked)(bool);
};

// Runs the check unless the kind was checked in this run. A database failure leaves the kind
// unchecked, so that its next request checks again.
void CheckLibraryFiles(const LibKind& kind, const LibCheckFlag& flag);

// The local path an item's relative sound path is kept under: a path of more than four
// characters holding ".mp3" or ".MP3" ends in ".wav" instead (sounds are stored converted).
std::string StoredSoundPath(const std::string& relative);

}  // namespace zavenko
