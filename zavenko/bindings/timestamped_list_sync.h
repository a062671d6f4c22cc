// The four timestamped list syncs ("JsExt.SyncPartList", "JsExt.SyncEvaluation",
// "JsExt.SyncFilmTrackList", "JsExt.SyncBookExerciseList"): each copies one list of the
// service into one table of the signed-in user's database and keeps its stamp. File thread
// only; each answers true when its list was stored to its last page and the stamp kept.
#pragma once

namespace zavenko {

// Part A/B/C units, pages from "0"; a complete list replaces the table.
bool SyncPartAbcList();
// Evaluation papers, pages from "0"; the page count follows the latest reply (up to the cap).
bool SyncEvaluationList();
// Cartoon dubbing clips, pages from "1", one page a second, each with the current local time
// as its stamp; a complete list replaces the table.
bool SyncFilmTrackList();
// The books that have exercise questions: one page, a JSON array, replacing the table.
bool SyncBookExerciseList();

}  // namespace zavenko
