// The one reader of a timed test's "list.xml" (homework tests, exam papers, contest tests):
// its media addresses, its section and item tree, its recording schedule, its scoring
// summary and graded proposals, each JSON text written for a page script. The file comes
// with a download, so it is read bounded: a file too big, nested too deep, with too many
// entries or too long a text is refused as a whole with a reason, never half read. Texts
// stay UTF-8. IO thread (the controllers' thread); reads one file, and keeps what it read from it for
// as long as the file's bytes stay the same.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace page_kit {

// Where a test's files lie and how a page reaches them.
struct TimedTestPlace {
  std::string unit_root;  // "unit_zip_dl" of the program folder: nothing is read without it
  std::string list_path;  // the test's "list.xml"
  std::string folder;     // the test's folder below the unit root, "/"-separated; a
                          // folder that is not a safe relative path reads as missing
};
// The place of a downloaded unit, "unit_zip_dl/<type>/<id>".
TimedTestPlace UnitTimedTestPlace(const std::string& app_dir, int32_t unit_type, int32_t unit_id);
// The place of a contest's test resource, "unit_zip_dl/AcitivityRes/<file id>"; a file id
// that is no plain file name gives a place where nothing is found.
TimedTestPlace ContestTimedTestPlace(const std::string& app_dir, const std::string& file_id);

// Why a test was not read. Each has its Chinese text (TimedTestErrorText).
enum class TimedTestError {
  kNone,
  kMissing,     // no unit root, no file
  kUnreadable,  // too big, or not well-formed XML
  kTooDeep,     // elements nested deeper than any test has them
  kTooMany,     // more sections, items, recordings or proposals than a test has
  kTextTooLong  // a text longer than any test has
};

struct TimedTestOptions {
  // Whether a recording entry carries its "evalType" (the homework and contest tests do, the
  // exam papers do not).
  bool rec_eval_type = true;
  // Whether a recording's times keep the fraction of their seconds (the oral tests' slots are
  // timed to the millisecond; the others to the second).
  bool rec_fractional_times = false;
};

// Limits of what a test holds; a file beyond any of them is refused.
constexpr int kTimedTestMaxDepth = 16;  // elements below the document
constexpr int kTimedTestMaxSections = 100;
constexpr int kTimedTestMaxItems = 1000;       // over all sections
constexpr int kTimedTestMaxRecordings = 2000;  // over all items
constexpr int kTimedTestMaxProposals = 500;    // over all levels
constexpr size_t kTimedTestMaxText = 8000;     // bytes of one text

struct TimedTest {
  bool loaded = false;
  TimedTestError error = TimedTestError::kNone;
  // The media, as a page addresses them; "" when list.xml names none or names a file
  // outside the test's folder. The video is a program-folder address; the overlay, answer
  // and report are pages of the download, served under its own origin.
  std::string video_url, overlay_url, answer_url, report_url;
  std::string preview_url;  // the preview picture, a data file of the unit folder
  bool names_answer = false, names_report = false;  // list.xml names one (even if refused)
  int play_beep = 0;
  std::string unit_name;
  double total_score = 0;
  std::string requirement;  // as read
  std::string preview;      // the preview picture's file as read ("" when none)
  // JSON texts written through JsonForScript: the tree (root, then each section and its
  // items), the recordings, the section summaries and the graded proposals.
  std::string json_nodes = "[]", json_recordings = "[]", json_sections = "[]",
              json_proposals = "[]";
  // Every item's key and score, [{"itemId", "itemScore"}], written as the tree is.
  std::string json_item_scores = "[]";
  int sections = 0, items = 0, recordings = 0;
};

// Reads the test at `place`. A test that is refused has `loaded` false, its reason in
// `error` and nothing else set.
TimedTest ReadTimedTest(const TimedTestPlace& place, const TimedTestOptions& options = {});

// The address a test's answer frame may show: `url` itself when it is a page of a download
// ("vidavo-unit://<folder>/<file>") or one of the program's own templates (a plain ".tpl"
// name, with or without a query); "" for anything else.
std::string TimedTestFramedAddress(const std::string& url);

// The reason as the page says it; "" for kNone.
const char* TimedTestErrorText(TimedTestError error);

// The variables a test page shows: always "JSON_ZNODES", "JSON_MP3RECS", "TEST_ERROR" (the
// reason's text, "" when read); once read also "PLAY_BEEP", "VIDEO_URL", "OVERLAY_URL",
// "ANSWER_URL" and "REPORT_URL" (each only when list.xml names one), "JSON_SECTION",
// "TOTAL_SCORE", "REQUIREMENT" and "PROPOSAL". Every text is for the template to escape.
void SetTimedTestCells(tmpl::Template& page, const TimedTest& test);

}  // namespace page_kit
}  // namespace zavenko
