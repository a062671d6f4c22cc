// What a dubbing page reads of a dubbing unit: its "data.json" (cartoon clips and contest
// dubbings) or its "list.xml" (the other dubbing units): the title, the names of its video,
// background music, preview picture and evaluation data, and the sentences to dub with their
// timing. Both files come with a download, so they are read bounded: a file too big, nested
// too deep, or holding more sentences or longer texts than any unit has is refused whole,
// never half read. Texts stay UTF-8. Any thread; reads one file, keeps nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zavenko {
namespace dubbing {

// Limits of what a unit's text file holds; a file beyond any of them is refused.
constexpr uint64_t kMaxDataBytes = 4u << 20;
constexpr size_t kMaxSentences = 2000;
constexpr size_t kMaxText = 8000;  // bytes of one text

struct Sentence {
  std::string role, content;
  int64_t senId = 0, priority = 0;
  // In seconds; -1 for a time text that is no "m:s[.fff]".
  double start = -1, end = -1, duration = -1;
};

struct DubbingData {
  bool loaded = false;         // the file parsed and its top level is what a unit has
  bool has_cartoon = false;    // data.json: its media and title part is there
  bool has_sentences = false;  // data.json: its sentence list is there (possibly empty)
  bool has_item = false;       // list.xml: it has an item to dub
  std::string title, video, music, picture, eval_data;
  std::vector<Sentence> sentences;  // data.json
  std::string item_text;            // list.xml: the first item's text
};

// The unit's "data.json" at `path`: "cartoon" (name, video, bgMusic, previewImg, datFile) and
// "detailList". A text member that is missing or no string reads as "", an integer member
// as 0. Nothing is loaded when the file is missing, too big, not JSON or beyond the limits.
DubbingData ReadDataJson(const std::string& path);

// The unit's "list.xml" at `path`: the root's partName, playUrl, wavUrl and tnimage, and the
// first item's content and itemdata.
DubbingData ReadListXml(const std::string& path);

// The text to dub as the page shows it, escaped for HTML: one paragraph per sentence,
// "role:content", for data.json; the item's text for list.xml; "" when there is none.
std::string DubbingTextHtml(const DubbingData& data);

// The sentences as the page's script fills them with recordings, written for a script
// element: [{"senId":3,"stime":1.5,"etime":3.25,"duration":1.75,"priority":1,"mp3":""},...],
// each time with a decimal point (65.0, -1.0); [] without sentences.
std::string SentenceRecordingsJson(const DubbingData& data);

}  // namespace dubbing
}  // namespace zavenko
