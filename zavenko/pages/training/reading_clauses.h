// The clauses of a reading unit as its pages show them: each clause's text and note in word
// spans lined up with its sentence of the unit's form file (so that the page can colour each
// word by its score), the sentence the engine scores against, and the seconds a learner gets
// to say it. IO thread (the page renders); the form is read through the engine's sentence
// list, which other threads load too, so the whole load, read and clear holds its lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zavenko/pages/training/unit_list_xml.h"

namespace zavenko {

struct ClauseText {
  std::string content;   // span HTML, or the text escaped when it cannot be lined up
  std::string annotate;  // the same for the note
  std::string sentence;  // the form's sentence for the item ("" when none)
};

// The texts of `items` of the unit in `unit_folder` whose form file is `form` (the list's
// "data"); a form that is not a path inside the unit folder, or is missing, gives no
// sentences and so plain texts. One load of the form serves every item.
std::vector<ClauseText> FormatClauses(const std::string& unit_folder, const std::string& form,
                                      const std::vector<const UnitListItem*>& items);

// Seconds to record an item whose sound lasts `sound_seconds`: `factor` times the length,
// rounded half up, at least 3.
int32_t RecordSeconds(double factor, double sound_seconds);
// The length in whole seconds of the unit file `play_url` of `unit_folder`; 0 when the name
// would leave the folder or the file is missing or no sound. An MP3 that is not there is
// measured as its WAV twin.
double UnitSoundSeconds(const std::string& unit_folder, const std::string& play_url);

}  // namespace zavenko
