// The clauses of a reading unit (reading_clauses.h).
#include "zavenko/pages/training/reading_clauses.h"

#include <cmath>

#include "zavenko/eval/sentence_list.h"
#include "zavenko/runner/zav_records_clauses.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// The full-width question mark: the word patterns match on it, the page shows "?".
constexpr char kWideQuestion[] = "\xEF\xBC\x9F";

}  // namespace

// Works in two passes: under the sentence list's lock it loads the form once and copies each
// item's sentence, then, with the lock released, it lines up each text and note with that
// sentence. The result has one entry per item, in the order of `items`, whose pointers must stay
// valid during the call.
std::vector<ClauseText> FormatClauses(const std::string& unit_folder, const std::string& form,
                                      const std::vector<const UnitListItem*>& items) {
  std::vector<ClauseText> texts(items.size());
  {
    SentenceListLock lock;
    if (IsSafeRelativePath(form)) EngineLoadForm(JoinPath(unit_folder, form).c_str());
    for (size_t i = 0; i < items.size(); ++i)
      texts[i].sentence = EngineGetSentenceText(items[i]->item_id);
    // Clears before the lock is released, so the next holder does not meet this unit's sentences.
    EngineClearSentences();
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const UnitListItem& item = *items[i];
    std::string display = EscapeElementText(item.content);
    std::string pattern;
    const std::string note = EscapeElementText(item.annotate);
    // Text and pattern change their question marks together, or the two would no longer match.
    if (item.has_patterns && !item.tpl_cnt.empty()) {
      display = ReplaceAll(display, "?", kWideQuestion, true);
      pattern = ReplaceAll(item.tpl_cnt, "?", kWideQuestion, true);
    }
    const std::string data = item.has_patterns ? item.tpl_dat : std::string();
    ClauseText& text = texts[i];
    std::string spans = FormatWordSpans(display, pattern, text.sentence, data);
    spans = ReplaceAll(spans, kWideQuestion, "?", true);
    const std::string note_spans = FormatWordSpans(note, pattern, text.sentence, data);
    // Empty spans mean the text could not be lined up, so the escaped text is shown instead.
    text.content = spans.empty() ? display : spans;
    text.annotate = note_spans.empty() ? note : note_spans;
  }
  return texts;
}

// With factor 1.5, a sound of 3 seconds gives 4.5 and so 5, while 1 second gives 1.5, rounds to 2
// and is raised to 3.
int32_t RecordSeconds(double factor, double sound_seconds) {
  double d = factor * sound_seconds;
  if (d > 1.0) d = std::floor(d + 0.5);
  if (d < 3.0) d = 3.0;
  return static_cast<int32_t>(d);
}

double UnitSoundSeconds(const std::string& unit_folder, const std::string& play_url) {
  if (!IsSafeRelativePath(play_url)) return 0;
  const double seconds = GetWavDurationSeconds(JoinPath(unit_folder, play_url));
  // The download keeps each MP3 as the WAV of the same name, which is what the page plays.
  const size_t n = play_url.size();
  // The length check must precede compare, since n - 4 would wrap around for shorter names.
  if (seconds > 0 || n <= 4 ||
      (play_url.compare(n - 4, 4, ".mp3") != 0 && play_url.compare(n - 4, 4, ".MP3") != 0))
    return seconds;
  // "snd/a.mp3" is measured as "snd/a.wav".
  return GetWavDurationSeconds(JoinPath(unit_folder, play_url.substr(0, n - 4) + ".wav"));
}

}  // namespace zavenko
