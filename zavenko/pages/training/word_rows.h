// The words of a unit as the word frames of the listen-and-say, dictation and phonetic
// trainings show them: one `WORD_INFO` row per item and the unit's play data
// (`LIST_XMLDATA`); and one word with its neighbours, as the level-2 word frames show it. IO thread; writes only the page's variables.
#pragma once

#include <cstdint>

#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

struct WordRowsForm {
  // Item objects carry "itemWavUrl" (the recording, empty until one is made).
  bool wav_url = true;
  // The phonetic frame measures the word for the line style and the phonetic text for the
  // word style; the others the other way round.
  bool phonetic_styles = false;
};

// Sets `WORD_INFO` and `LIST_XMLDATA` ("unitId", "data", "items") from `list`.
void SetWordRows(tmpl::Template& page, const UnitList& list, int32_t unit_type, int32_t unit_id,
                 const WordRowsForm& form);

// The word of item `word_id` of `list` ("WORD_ID", "WORD_CONTENT", "WORD_PHONOGRAM",
// "WORD_ANNOTATE", "WORD_PLAYURL", "XML_DATA"), and the items before and after it as
// "PRE_GO_WORDID" and "NEXT_GO_WORDID" with their "..._HIDDEN" cleared; a word with no
// neighbour on a side leaves that side as the caller set it.
void SetLevelTwoWord(tmpl::Template& page, const UnitList& list, int32_t unit_type, int32_t unit_id,
                     int32_t word_id);

}  // namespace zavenko
