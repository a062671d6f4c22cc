// What the reading and recitation frames show of a downloaded text unit, worked out once per
// version of its files: the clauses in word spans, the play data with each item's recording
// time, and the length of the closing sound. A unit of many clauses costs a form load, a span
// alignment and a sound file read per clause, so the view of the last units rendered is kept
// and used again while the unit's "list.xml" and form file stay as they were (a download
// replaces both). Any thread (the page renders of the IO thread; tests render from several);
// the kept views are shared under a lock of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zavenko {

struct ReadingClauseRow {
  int32_t id = 0;
  std::string content, annotate;
  bool block = false;
};

struct ReadingUnitView {
  std::string lesson_no, unit_name;
  std::string play_json;                  // LIST_XMLDATA, written for a script element
  double last_sound_seconds = 0;          // the closing sound, for the frame's recording time
  std::vector<ReadingClauseRow> clauses;  // every item but the last
};

// The view of unit `unit_id` of `unit_type` below `app_dir`; null when the unit's folder or
// "list.xml" cannot be read.
std::shared_ptr<const ReadingUnitView> FindReadingUnitView(const std::string& app_dir,
                                                           int32_t unit_type, int32_t unit_id);

}  // namespace zavenko
