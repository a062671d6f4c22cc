/*
 * Builds the demo data set on disk: a resource tree of pictures, XML and JSON lists, spoken clips,
 * videos and zip archives, then the service seed and the demo user's SQL. Writer works in two
 * stages. Its Add methods turn the demo content into entries of maps keyed by path below the
 * resource root, and Run then makes those entries real in dependency order: plain files and form
 * files, clips, videos, chimes, and the archives last, since they read the others back. Seed
 * describes the same content as JSON and relies on the same path helpers, so the addresses it
 * gives match the tree. WriteDemoData drives it: scratch folder, Run, clean-up, seed, user rows.
 */
#include "tools/demo_data/demo_writer.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "tools/demo_data/demo_content.h"
#include "tools/demo_data/demo_media.h"
#include "tools/demo_data/demo_user_rows.h"
#include "zavenko/eval/form_file.h"
#include "zavenko/util/base64.h"

namespace zavdemo {
namespace {

namespace fs = std::filesystem;

// One name in three places that have to agree: the "data" element of a unit's list, the key under
// which the form is written, and the entry in the archive.
constexpr char kFormName[] = "unit.form";

// Escapes text for XML content and for double-quoted attributes; an apostrophe stays as it is. The
// input is walked once and the result is built apart, so the ampersand that starts an escape is
// never escaped again. Bytes of multi-byte UTF-8 characters take the default branch unchanged.
std::string Xml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// One element with escaped text. Only the text is escaped; the name goes in as given, so it must
// already be a valid element name. Markup that is meant to stay markup has to be joined around the
// call, not passed as `text`.
std::string El(const std::string& name, const std::string& text) {
  return "<" + name + ">" + Xml(text) + "</" + name + ">";
}

// The number is turned into a string first, so this calls the string overload above and not
// itself.
std::string El(const std::string& name, int64_t number) { return El(name, std::to_string(number)); }

// Starts each XML file made here; the text that follows must therefore be UTF-8, which the Chinese
// literals in this file rely on too.
const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The sentence the local engine scores a spoken text against: its words in capitals, without
// punctuation (an apostrophe inside a word stays).
zavenko::FormSentence SentenceOf(const std::string& text) {
  // For example, "It's the dogs' ball!" gives IT'S, THE, DOGS, BALL. Digits and other non-letters
  // only end a word, so a text without letters gives a sentence with no words.
  zavenko::FormSentence sentence;
  std::string word;
  // Ends the current word. Apostrophes at its end are closing quotes or plurals and are dropped; a
  // word that is empty by then is not stored, so a run of spaces and punctuation adds nothing.
  auto flush = [&]() {
    while (!word.empty() && word.back() == '\'') word.pop_back();
    if (!word.empty()) sentence.words.push_back(word);
    word.clear();
  };
  for (char c : text) {
    // The casts matter: isalpha and toupper are undefined for negative values, which a plain char
    // can have for bytes of non-ASCII text.
    if (std::isalpha(static_cast<unsigned char>(c)))
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (c == '\'' && !word.empty())
      word += c;
    else
      flush();
  }
  // The last word has no separator after it when the text ends in a letter, so it is stored here.
  flush();
  // The joined text is derived from the finished word list, one space between words, so the two
  // cannot disagree.
  for (const auto& w : sentence.words) sentence.text += (sentence.text.empty() ? "" : " ") + w;
  return sentence;
}

// A library question as it is read aloud: without its formatting tags, and with its written
// line-break marks as pauses.
std::string SpokenText(const std::string& shown) {
  // The flag is raised before the copy test and lowered after it, so both angle brackets are left
  // out along with what stands between them. Nothing is put in a tag's place: two words parted by
  // a tag alone run together.
  std::string out;
  bool in_tag = false;
  for (char c : shown) {
    if (c == '<') in_tag = true;
    if (!in_tag) out += c;
    if (c == '>') in_tag = false;
  }
  // The mark is two characters, a backslash and the letter n, not a real line break. Each pass
  // replaces one pair by a space, which cannot form a new pair, so the loop ends.
  size_t at;
  while ((at = out.find("\\n")) != std::string::npos) out.replace(at, 2, " ");
  return out;
}

// The result is built from a char pointer and so ends at the first zero byte; it depends on the
// encoder closing its output with one. Base64 text itself holds no zero byte. Sizes are passed as
// int, which is ample for the small pictures and answer keys encoded here.
std::string Base64(const std::string& bytes) {
  std::vector<char> text(zavenko::Base64encodeLength(static_cast<int>(bytes.size())));
  zavenko::Base64encode(text.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
  return text.data();
}

// A picture option of a vocabulary item: the PNG as a data address.
std::string PngDataAddress(const std::string& png) {
  return "data:image/png;base64," + Base64(png);
}

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Writes one key and its string value into the object that is open. The length is passed along, so
// the value is not measured by looking for a zero byte.
void Str(JsonWriter& w, const char* key, const std::string& value) {
  w.Key(key);
  w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// Takes 64 bits so that the user id and the session key go through the same helper as the small
// numbers.
void Int(JsonWriter& w, const char* key, int64_t value) {
  w.Key(key);
  w.Int64(value);
}

// The seed's past results of the demo user and the units whose first result the service
// turns away.
void WriteResults(JsonWriter& w, const DemoSet& demo) {
  // Adds two members to the object the caller has open, so it must be called between members of
  // the seed's top level, with no array open.
  w.Key("results");
  w.StartArray();
  for (const DemoResult& r : demo.results) {
    w.StartObject();
    Str(w, "uuid", r.uuid);
    Int(w, "objId", 0);
    Int(w, "unitId", r.unitId);
    Int(w, "type", r.type);
    Int(w, "actionType", r.actionType);
    w.Key("fraction");
    w.Double(r.fraction);
    Str(w, "taskTime", r.taskTime);
    Int(w, "state", 1);
    w.EndObject();
  }
  w.EndArray();
  w.Key("refuseFirstResultOf");
  w.StartArray();
  // Plain unit ids, not objects as in the results list above.
  for (int unit : demo.refuseFirstResultOf) w.Int(unit);
  w.EndArray();
}

// Collects the files of the resource tree and the clips to speak, then writes them.
class Writer {
 public:
  // `resource_url` is put directly in front of tree paths such as "pic/books/1.png", so it has to
  // end with "/". The root has no such slash; the code that joins it adds one.
  Writer(const std::string& out_dir, const std::string& resource_url)
      : root_(out_dir + "/" + kResourceFolder), url_(resource_url) {}

  // Collects first and writes afterwards. SetScratch must have been called, since the timed and
  // oral tests already speak while they are being collected. Stops at the first failure with
  // `error` set, leaving what was written so far in place.
  bool Run(std::string* error) {
    const DemoSet& demo = Demo();
    for (const DemoBook& book : demo.books) AddBook(book);
    for (const DemoLibrary& lib : demo.libraries) AddLibrary(lib);
    AddWordEx(demo.wordEx);
    AddCartoon(demo.cartoon);
    // These must be collected before the contest archive below is set: it copies the first clip's
    // list of parts by its zip path, and looking up a path not yet there would give an empty list.
    // The copy names the same scratch files, so no second video is made.
    for (const DemoCartoon& clip : demo.dubbingClips) AddCartoon(clip);
    // The contests' dubbing resource: the first catalogue clip's files, unpacked flat by its
    // kind (153); a contest's dubbing makes no MP3, so it is the clip that brings one.
    if (has_video_) zips_["zip/activity/9813.zip"] = zips_[CartoonZip(demo.dubbingClips.at(0))];
    AddCustomUnit(demo.customUnit);
    for (const DemoContestStage& stage : demo.contests)
      File(ContestPicture(stage), MakePng(240, 160, static_cast<uint32_t>(stage.stageId)));
    AddCatalogueClips(demo);
    // Unlike the steps above, which only fill maps, the tests speak their sound at once, because
    // their lists need the measured times. They can therefore fail before anything is written to
    // the tree.
    if (!AddTimedTest(demo.timedTest, error)) return false;
    for (const DemoOralTest& oral : demo.oralTests)
      if (!AddOralTest(oral, error)) return false;
    for (const DemoTimedTest& exam : demo.examPapers)
      if (!AddTimedTest(exam, error)) return false;
    if (!AddContestTest(demo.contestTest, error)) return false;
    // Must come before WriteFiles, as must each call that adds to the maps: the later steps only
    // walk what has been collected by then.
    AddExamTrialMedia();
    // The contests' reading resource: a reading unit's files, unpacked flat by its kind (53).
    zips_["zip/activity/9811.zip"] =
        UnitParts("contest_9811", "", "My School Day", demo.contestReading, false, 9811);
    // The seed's first shared track names this same path.
    Speak(demo.trackText, "tracks/track_1.mp3");
    // Comes before the media steps for two reasons: it makes the folders they write into, and it
    // writes the MP3 files that the videos with sound are made from.
    if (!WriteFiles(error)) return false;
    // Clips first: the archives take them in.
    std::vector<SpeechJob> jobs;
    // The map holds one text per path, so two jobs never write the same file, which matters
    // because several clips are spoken at a time.
    for (const auto& clip : clips_) jobs.push_back({clip.second, root_ + "/" + clip.first});
    if (!SpeakAll(jobs, scratch_, error)) return false;
    for (const auto& v : videos_)
      if (!MakeVideo(root_ + "/" + v.first, v.second)) {
        *error = "ffmpeg cannot make " + v.first;
        return false;
      }
    // The first path is the video to make, the second its sound, already on disk since WriteFiles.
    for (const auto& v : sounded_videos_)
      if (!MakeVideoWithSound(root_ + "/" + v.first, root_ + "/" + v.second)) {
        *error = "ffmpeg cannot make " + v.first;
        return false;
      }
    for (const auto& c : chimes_)
      if (!WriteChimeMp3(root_ + "/" + c.first, c.second)) {
        *error = "cannot write " + c.first;
        return false;
      }
    for (const auto& c : chimeWavs_)
      if (!WriteChimeWav(root_ + "/" + c.first, c.second)) {
        *error = "cannot write " + c.first;
        return false;
      }
    // Last, because the parts may be clips, videos, chimes or form files made by the steps before.
    // Entries keep the order of the parts.
    for (const auto& zip : zips_) {
      std::vector<ZipFileEntry> entries;
      for (const auto& part : zip.second) {
        ZipFileEntry e{part.name, part.data};
        // A part that names a tree file gets its bytes here, replacing the empty `data`; the
        // others are packed from memory. An unreadable file ends the run, so no archive is written
        // with a part left empty.
        if (!part.from_file.empty() && !ReadWholeFile(root_ + "/" + part.from_file, &e.data)) {
          *error = "cannot read " + part.from_file;
          return false;
        }
        entries.push_back(std::move(e));
      }
      if (!WriteZip(root_ + "/" + zip.first, entries)) {
        *error = "cannot write " + zip.first;
        return false;
      }
    }
    return true;
  }

  // To be called before Run. The folder lies outside the resource tree and is not the "scratch"
  // folder inside it, where clips to be packed are kept.
  void SetScratch(const std::string& scratch) { scratch_ = scratch; }

  // The seed of the fake service: the account and every list, naming the files above.
  std::string Seed() const {
    // Reads the demo content and `has_video_`, not the maps, so it does not show whether Run
    // succeeded. Where it names a file, the path must be the one the matching Add method used; the
    // static path helpers serve both sides for that reason.
    const DemoSet& demo = Demo();
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.SetIndent(' ', 1);
    w.StartObject();
    w.Key("accounts");
    w.StartArray();
    w.StartObject();
    Str(w, "userName", kDemoUser);
    Str(w, "password", kDemoPassword);
    // The casts pick the signed 64-bit form that Int writes.
    Int(w, "userId", static_cast<int64_t>(kDemoUserId));
    Int(w, "sessionKey", static_cast<int64_t>(kDemoSessionKey));
    Str(w, "userNames", demo.userNames);
    Str(w, "gradeName", demo.gradeName);
    Str(w, "area", "演示区");
    Str(w, "className", "三年级一班");
    Str(w, "cityId", "1");
    Str(w, "moduleList", kDemoModules);
    w.EndObject();
    w.EndArray();
    Str(w, "stamp", demo.stamp);
    Str(w, "menu", demo.menu);

    w.Key("books");
    w.StartArray();
    for (const DemoBook& book : demo.books) {
      w.StartObject();
      Int(w, "bookId", book.bookId);
      Str(w, "bookName", book.bookName);
      // Pictures are given as full addresses, the resource address and the tree path, while a
      // unit's zipFile below is a path that starts with "/".
      Str(w, "picurl", url_ + BookPicture(book));
      Str(w, "gradeName", book.gradeName);
      Int(w, "bookType", book.bookType);
      w.Key("hasExercise");
      w.Bool(book.hasExercise);
      w.Key("lessonList");
      w.StartArray();
      for (const DemoLesson& lesson : book.lessons) {
        w.StartObject();
        Int(w, "lessonId", lesson.lessonId);
        Str(w, "lessonNo", lesson.lessonNo);
        Str(w, "lessonName", lesson.lessonName);
        w.Key("unitList");
        w.StartArray();
        // Without the task members; the same unit is written again with them when a task contains
        // it.
        for (const DemoUnit& unit : lesson.units) WriteUnit(w, unit, lesson, false);
        w.EndArray();
        w.EndObject();
      }
      w.EndArray();
      w.EndObject();
    }
    w.EndArray();

    w.Key("notices");
    w.StartArray();
    for (const DemoNotice& n : demo.notices) {
      w.StartObject();
      Int(w, "msgId", n.msgId);
      Str(w, "title", n.title);
      Str(w, "content", n.content);
      Int(w, "type", 0);
      Str(w, "sendTime", n.sendTime);
      w.EndObject();
    }
    w.EndArray();

    WriteResults(w, demo);

    w.Key("tasks");
    w.StartArray();
    for (const DemoTask& t : demo.tasks) {
      w.StartObject();
      Int(w, "taskId", t.taskId);
      Str(w, "ftime", t.ftime);
      Str(w, "etime", t.etime);
      Str(w, "remark", t.remark);
      Str(w, "sendDat", "Y");
      w.Key("unitList");
      w.StartArray();
      // A task stores unit ids only, so the whole book tree is searched for each. The units come
      // out in the order of the task's ids; an id that no book holds adds nothing.
      for (int id : t.unitIds)
        for (const DemoBook& book : demo.books)
          for (const DemoLesson& lesson : book.lessons)
            for (const DemoUnit& unit : lesson.units)
              if (unit.unitId == id) WriteUnit(w, unit, lesson, true, t.taskId);
      // Units that are in no book carry their own fields. Their zipFile is written as the demo
      // content has it, with nothing put in front.
      for (const DemoTaskUnit& unit : t.otherUnits) {
        w.StartObject();
        Int(w, "unitId", unit.unitId);
        Int(w, "unitType", unit.unitType);
        Int(w, "actionType", unit.actionType);
        Str(w, "unitName", unit.unitName);
        Str(w, "content", unit.content);
        Str(w, "zipFile", unit.zipFile);
        // Left out when empty. It is a string here, while WriteUnit writes objId as the number of
        // the task.
        if (!unit.objId.empty()) Str(w, "objId", unit.objId);
        w.EndObject();
      }
      w.EndArray();
      w.EndObject();
    }
    w.EndArray();

    w.Key("taskRemarks");
    w.StartArray();
    // One remark for each task, dated with the task's own `ftime`.
    for (const DemoTask& t : demo.tasks) {
      w.StartObject();
      Int(w, "taskId", t.taskId);
      Str(w, "content", "读得很好，注意语调。");
      Str(w, "createTime", t.ftime);
      w.EndObject();
    }
    w.EndArray();

    w.Key("sharedTracks");
    w.StartArray();
    w.StartObject();
    Int(w, "userId", static_cast<int64_t>(kDemoUserId));
    // Needs a first book whose first lesson has at least two units; the indexes are not checked.
    // Whoever reorders or shortens the demo books moves this track to another unit or breaks it.
    Int(w, "unitId", demo.books[0].lessons[0].units[1].unitId);
    Int(w, "publicType", 1);
    w.Key("fraction");
    w.Double(92.5);
    Str(w, "publicName", "我的配音");
    Str(w, "mp3File", url_ + "tracks/track_1.mp3");
    Str(w, "taskTime", "20260903100000");
    w.EndObject();
    // Other users' dubbings have publicType 0, the demo user's own track above has 1. The files
    // are the videos that AddCatalogueClips asks for under the same "tracks/" paths.
    for (const DemoSharedDubbing& d : demo.sharedDubbings) {
      w.StartObject();
      Int(w, "userId", d.userId);
      Int(w, "unitId", d.unitId);
      Int(w, "publicType", 0);
      w.Key("fraction");
      w.Double(d.fraction);
      Str(w, "publicName", d.publicName);
      Str(w, "mp3File", url_ + "tracks/" + d.file);
      Str(w, "taskTime", d.taskTime);
      w.EndObject();
    }
    w.EndArray();

    w.Key("partUnits");
    w.StartArray();
    // OralTestZip is also what AddOralTest stores its archive under, so the path here follows when
    // the naming changes.
    for (const DemoOralTest& oral : demo.oralTests) {
      w.StartObject();
      Int(w, "unitId", oral.unitId);
      Int(w, "unitType", oral.unitType);
      Str(w, "unitName", oral.unitName);
      Str(w, "picurl", "");
      Str(w, "content", oral.area);
      Str(w, "gradeName", oral.gradeName);
      Str(w, "zipFile", "/" + OralTestZip(oral));
      w.Key("isDel");
      w.Bool(false);
      Int(w, "isOpen", 1);
      w.EndObject();
    }
    w.EndArray();

    w.Key("cartoons");
    w.StartArray();
    // AddCartoon makes neither picture nor archive without ffmpeg, so the clip is then left out of
    // the list as well. Both sides test the same flag.
    if (has_video_) {
      const DemoCartoon& c = demo.cartoon;
      w.StartObject();
      Int(w, "id", c.id);
      Int(w, "gradeId", c.gradeId);
      Int(w, "priority", 1);
      Int(w, "difficulty", 1);
      Str(w, "name", c.name);
      Str(w, "video", "video.mp4");
      Str(w, "bgMusic", "bg.mp3");
      Str(w, "previewImg", url_ + CartoonPicture(c));
      Str(w, "content", c.content);
      Str(w, "datFile", "allSen.dat");
      Str(w, "zipUrl", url_ + CartoonZip(c));
      Int(w, "isDel", 0);
      Int(w, "enable", 1);
      Int(w, "isNew", 1);
      w.EndObject();
    }
    for (const DemoCatalogueClip& c : demo.catalogueClips) {
      const std::string id = std::to_string(c.id);
      w.StartObject();
      Int(w, "id", c.id);
      Int(w, "gradeId", 3);
      Int(w, "priority", 1);
      Int(w, "difficulty", c.difficulty);
      Str(w, "name", c.name);
      Str(w, "video", "video.mp4");
      Str(w, "bgMusic", "bg.mp3");
      // Spelled out here and in AddCatalogueClips, which writes the cover; the two must be changed
      // together.
      Str(w, "previewImg", url_ + "pic/cartoons/" + id + ".png");
      Str(w, "content", "");
      Str(w, "datFile", "allSen.dat");
      Str(w, "zipUrl", url_ + "zip/131/" + id + ".zip");
      Int(w, "isDel", 0);
      Int(w, "enable", 1);
      Int(w, "isNew", c.isNew);
      w.EndObject();
    }
    w.EndArray();

    WriteContests(w, demo);
    w.Key("tests");
    w.StartArray();
    for (const DemoExam& e : demo.exams) {
      w.StartObject();
      Int(w, "testId", e.testId);
      Str(w, "ftime", e.ftime);
      Str(w, "etime", e.etime);
      Str(w, "remark", e.remark);
      Str(w, "sendDat", "Y");
      Int(w, "testLong", e.testLong);
      Int(w, "showResult", 1);
      Int(w, "testType", 0);
      w.Key("papers");
      w.StartArray();
      w.StartObject();
      Int(w, "paperId", e.paperId);
      Str(w, "paperName", e.paperName);
      Str(w, "gradeName", demo.gradeName);
      // Built from testId, while AddTimedTest names its archive by unitId. An exam finds its paper
      // only if the demo content gives both the same number and the same unit type: type 9 and id
      // 70 lead to "/zip/9/70.zip" on each side.
      Str(w, "zipFile",
          "/zip/" + std::to_string(e.unitType) + "/" + std::to_string(e.testId) + ".zip");
      Int(w, "unitType", e.unitType);
      Str(w, "content", e.remark);
      w.EndObject();
      w.EndArray();
      w.EndObject();
    }
    w.EndArray();
    w.Key("paperScores");
    w.StartArray();
    for (const DemoExam& e : demo.exams) {
      // An exam without a score has no entry at all, rather than one with a score of 0.
      if (!e.scored) continue;
      w.StartObject();
      Int(w, "testId", e.testId);
      Int(w, "paperId", e.paperId);
      w.Key("paperScore");
      w.Double(e.score);
      Str(w, "reportContent", e.report);
      Str(w, "createTime", e.scoreTime);
      w.EndObject();
    }
    w.EndArray();

    w.EndObject();
    return std::string(buffer.GetString()) + "\n";
  }

 private:
  // One entry of an archive. Either `data` or `from_file` is filled; when `from_file` is not empty
  // it wins. It is a path below the resource root and must be made by a step that Run takes before
  // the archives.
  struct Part {
    std::string name;       // inside the archive
    std::string data;       // the bytes, or
    std::string from_file;  // a file of the tree written before the archive
  };

  // For example, type 3 and id 101 give "zip/3/101.zip". AddBook stores the archive under this
  // path and WriteUnit names it with a "/" in front.
  static std::string UnitZip(const DemoUnit& unit) {
    return "zip/" + std::to_string(unit.unitType) + "/" + std::to_string(unit.unitId) + ".zip";
  }
  static std::string UnitPicture(const DemoUnit& unit) {
    return "pic/units/" + std::to_string(unit.unitId) + ".png";
  }
  static std::string BookPicture(const DemoBook& book) {
    return "pic/books/" + std::to_string(book.bookId) + ".png";
  }
  // A summary line for the unit lists: items "cat" and "dog" give "cat / dog", and a unit without
  // items gives an empty text.
  static std::string UnitContent(const DemoUnit& unit) {
    std::string text;
    for (const DemoItem& item : unit.items) text += (text.empty() ? "" : " / ") + item.content;
    return text;
  }

  void WriteUnit(JsonWriter& w, const DemoUnit& unit, const DemoLesson& lesson, bool in_task,
                 int task_id = 0) const {
    // Writes a complete object, so the caller must have an array open. `task_id` is used only when
    // `in_task` is true.
    w.StartObject();
    Int(w, "unitId", unit.unitId);
    Int(w, "unitType", unit.unitType);
    Str(w, "unitName", unit.unitName);
    Str(w, "content", UnitContent(unit));
    Str(w, "picurl", url_ + UnitPicture(unit));
    // Textbook pages put the resource base (less its last "/") in front.
    Str(w, "zipFile", "/" + UnitZip(unit));
    if (in_task) {
      Int(w, "actionType", 1);  // listen and say the words, read the text aloud
      Str(w, "lessonNo", lesson.lessonNo);
      Int(w, "objId", task_id);
    }
    w.EndObject();
  }

  // "h:m:s" of a second count.
  static std::string Clock(int seconds) {
    // Parts are not padded with zeros: 3725 seconds give "1:2:5", as 3725 / 3600 = 1, 62 % 60 = 2
    // and 3725 % 60 = 5.
    return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" +
           std::to_string(seconds % 60);
  }

  // A timed test (the homework test, an exam paper): one sound with every item read in turn
  // and a quiet answer time after each (the recording), the evaluation texts, and the answer,
  // report and overlay pages that come with the download.
  bool AddTimedTest(const DemoTimedTest& t, std::string* error) {
    return AddTimedTestZip(
        t, "zip/" + std::to_string(t.unitType) + "/" + std::to_string(t.unitId) + ".zip", false,
        error);
  }

  // A contest's test resource: its download unpacks it as it stands (no MP3 becomes a WAV),
  // so it carries its sound as the WAV the page plays.
  bool AddContestTest(const DemoTimedTest& t, std::string* error) {
    return AddTimedTestZip(t, "zip/activity/" + std::to_string(t.unitId) + ".zip", true, error);
  }

  bool AddTimedTestZip(const DemoTimedTest& t, const std::string& zip, bool wav_sound,
                       std::string* error) {
    // A test with unit id 0 counts as not present: nothing is added and the run goes on.
    if (!t.unitId) return true;
    std::vector<std::string> texts;
    std::vector<double> silences;
    for (const DemoTestSection& sec : t.sections)
      for (const DemoTestItem& item : sec.items) {
        texts.push_back(item.text);
        // One second more than the answer time, because the recording starts on a whole second
        // after the speech, up to a second late. The slot worked out below thus ends before the
        // quiet does.
        silences.push_back(item.seconds + 1);
      }
    std::string mp3, wav;
    std::vector<SpokenSpan> spans;
    if (!SpeakInTurn(texts, silences, scratch_, &mp3, &spans, wav_sound ? &wav : nullptr)) {
      *error = "cannot speak the timed test";
      return false;
    }
    std::string sections, answers;
    // Runs on across the sections. The texts were gathered with the same two nested loops, so the
    // n-th item met here is the n-th text spoken; both loops must keep the same order.
    size_t n = 0;
    for (const DemoTestSection& sec : t.sections) {
      std::string items;
      // A start of -1 means that no item has been seen yet; the first item replaces it with its
      // own start.
      int sec_start = -1, sec_end = 0;
      for (const DemoTestItem& item : sec.items) {
        const SpokenSpan& spoken = spans[n++];
        // Times are cut to whole seconds. An item spoken from 0.4 to 3.7 with 5 seconds to answer
        // starts at 0, records from 3 + 1 = 4 to 9, and its quiet lasts until 3.7 + 6 = 9.7.
        // Adding 1 after cutting keeps the recording from starting while the text is still being
        // read.
        const int start = static_cast<int>(spoken.start);
        const int rec_start = static_cast<int>(spoken.end) + 1;
        const int rec_end = rec_start + item.seconds;
        if (sec_start < 0) sec_start = start;
        sec_end = rec_end;
        // The item lasts from the start of its speech to the end of its recording. The score is
        // cut to a whole number, so 2.5 would be written as 2.
        items += "<item>" + El("itemId", item.itemId) + El("itemName", item.text) +
                 El("stime", Clock(start)) + El("etime", Clock(rec_end)) +
                 El("itemScore", std::to_string(static_cast<int>(item.score))) +
                 "<mp3Recs><mp3Rec>" + El("recId", "r1") + El("stime", Clock(rec_start)) +
                 El("etime", Clock(rec_end)) + El("evalType", "read") +
                 "</mp3Rec></mp3Recs></item>\n";
        answers += "<li>" + Xml(item.text) + "</li>";
      }
      // A section spans from its first item's start to its last item's end. The max turns the -1
      // of a section without items into 0, so its times are both "0:0:0".
      sections += "<section>" + El("secId", sec.secId) + El("secName", sec.secName) +
                  El("stime", Clock(std::max(sec_start, 0))) + El("etime", Clock(sec_end)) +
                  "<items>\n" + items + "</items></section>\n";
    }
    std::string levels;
    for (const DemoTestLevel& level : t.levels) {
      levels += "<item>" + El("level", level.level) + "<proposals>";
      for (const std::string& p : level.proposals) levels += El("proposal", p);
      levels += "</proposals></item>\n";
    }
    // The sound is called test.wav in either case: the MP3 of an ordinary test becomes a WAV when
    // it is unpacked, and a contest's archive already holds the WAV.
    const std::string list = std::string(kXmlHead) + "<xml>\n" + El("unitName", t.unitName) +
                             El("videoUrl", "test.wav") + El("overlayUrl", "overlay.html") +
                             El("answerUrl", "answer.html") + El("reportUrl", "report.html") +
                             El("playBeep", "1") + "\n<sections>\n" + sections +
                             "</sections>\n<evaluation>" + El("requirement", t.requirement) + "\n" +
                             levels + "</evaluation>\n</xml>\n";
    const std::string head =
        "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><style>body{font-family:"
        "sans-serif;margin:16px;color:#1f2937}</style></head><body>";
    // Assigning replaces an archive collected earlier under the same path. The page's own files
    // are packed from memory; this method leaves nothing to be read from the tree.
    zips_[zip] = {
        {"list.xml", list, ""},
        wav_sound ? Part{"test.wav", wav, ""} : Part{"test.mp3", mp3, ""},
        {"answer.html", head + "<h2>参考答案</h2><ol>" + answers + "</ol></body></html>\n", ""},
        {"report.html",
         head + "<h2>测验报告</h2><p>" + Xml(t.requirement) +
             "</p><p>每道题的录音都已评分，成绩见测验页面。</p></body></html>\n",
         ""},
        {"overlay.html",
         head + "<p>听到提示音后开始录音，每段录音的时间见“录音安排”。</p></body></html>\n", ""}};
    return true;
  }

  // AddOralTest and the seed's part units both take the path from here.
  static std::string OralTestZip(const DemoOralTest& t) {
    return "zip/" + std::to_string(t.unitType) + "/" + std::to_string(t.unitId) + ".zip";
  }
  // "h:m:s.mmm" of a time in seconds.
  static std::string ClockMs(double seconds) {
    // Rounds to whole milliseconds before splitting, so a carry reaches the larger parts: 59.9996
    // gives 60000 ms and "0:01:00.000", never a seconds part of 60. 3725.0426 gives 3725043 ms and
    // "1:02:05.043". Meant for times from 0 upwards, since adding 0.5 rounds only those correctly.
    const int ms = static_cast<int>(seconds * 1000 + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return text;
  }

  // An oral test unit: its items read in turn, each followed by its recording slot (timed to
  // the millisecond), as a video with that sound when ffmpeg is there (else the sound), with
  // its preview picture and the overlay and answer pages that come with the download.
  bool AddOralTest(const DemoOralTest& t, std::string* error) {
    std::vector<std::string> texts;
    std::vector<double> silences;
    for (const DemoTestSection& sec : t.sections)
      for (const DemoTestItem& item : sec.items) {
        texts.push_back(item.text);
        // Half a second of quiet lies before the recording slot and half a second after it, which
        // together make the extra second.
        silences.push_back(item.seconds + 1);
      }
    std::string mp3;
    std::vector<SpokenSpan> spans;
    if (!SpeakInTurn(texts, silences, scratch_, &mp3, &spans)) {
      *error = "cannot speak the oral test " + std::to_string(t.unitId);
      return false;
    }
    std::string sections, answers;
    size_t n = 0;
    for (const DemoTestSection& sec : t.sections) {
      std::string items;
      double sec_start = -1, sec_end = 0;
      for (const DemoTestItem& item : sec.items) {
        const SpokenSpan& spoken = spans[n++];
        // Speech that ends at 2.25 with 4 seconds to answer gives a slot from 2.75 to 6.75; the
        // quiet lasts until 7.25.
        const double rec_start = spoken.end + 0.5, rec_end = rec_start + item.seconds;
        if (sec_start < 0) sec_start = spoken.start;
        sec_end = rec_end;
        // The item's own times are whole seconds, so its start is cut and its end is rounded up by
        // adding 0.999: a slot ending at 6.75 gives 7, one ending at 6.0 stays 6. The item thus
        // encloses its slot, whose exact times are given in milliseconds.
        items += "<item>" + El("itemId", item.itemId) + El("itemName", item.text) +
                 El("stime", Clock(static_cast<int>(spoken.start))) +
                 El("etime", Clock(static_cast<int>(rec_end + 0.999))) +
                 El("itemScore", std::to_string(static_cast<int>(item.score))) +
                 "<mp3Recs><mp3Rec>" + El("recId", "1") + El("stime", ClockMs(rec_start)) +
                 El("etime", ClockMs(rec_end)) + "</mp3Rec></mp3Recs></item>\n";
        answers += "<li>" + Xml(item.text) + "</li>";
      }
      // The same rounding as for the items, so a section covers its items. Without items its start
      // becomes 0.
      sections += "<section>" + El("secId", sec.secId) + El("secName", sec.secName) +
                  El("stime", Clock(static_cast<int>(std::max(sec_start, 0.0)))) +
                  El("etime", Clock(static_cast<int>(sec_end + 0.999))) + "<items>\n" + items +
                  "</items></section>\n";
    }
    const std::string folder = "scratch/oral_" + std::to_string(t.unitId) + "/";
    std::vector<Part> parts;
    std::string media = "test.mp3";
    // With ffmpeg the video takes a detour through the tree: WriteFiles stores the sound, Run
    // makes the MP4 from it, and the archive step reads the MP4 back. Without it the MP3 bytes go
    // into the archive directly and the list names test.mp3.
    if (has_video_) {
      File(folder + "test.mp3", mp3);
      sounded_videos_[folder + "test.mp4"] = folder + "test.mp3";
      media = "test.mp4";
      parts.push_back({"test.mp4", "", folder + "test.mp4"});
    } else {
      parts.push_back({"test.mp3", mp3, ""});
    }
    const std::string list = std::string(kXmlHead) + "<xml>\n" + El("unitName", t.unitName) +
                             El("preview", "preview.png") + El("videoUrl", media) +
                             El("overlayUrl", "overlay.html") + El("answerUrl", "answer.html") +
                             El("playBeep", "1") + "\n<sections>\n" + sections +
                             "</sections>\n</xml>\n";
    const std::string head =
        "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><style>body{font-family:"
        "sans-serif;margin:16px;color:#1f2937}</style></head><body>";
    parts.push_back({"list.xml", list, ""});
    parts.push_back({"preview.png", MakePng(320, 180, static_cast<uint32_t>(t.unitId)), ""});
    parts.push_back(
        {"answer.html", head + "<h2>参考答案</h2><ol>" + answers + "</ol></body></html>\n", ""});
    parts.push_back(
        {"overlay.html",
         head + "<p>听到提示音后开始作答，每段录音的时间见“录音安排”。</p></body></html>\n", ""});
    zips_[OralTestZip(t)] = parts;
    return true;
  }

  // Only remembers the bytes; WriteFiles writes them. A second call with the same path replaces
  // the first.
  void File(const std::string& path, std::string data) { files_[path] = std::move(data); }
  // Only remembers the text; the clip exists once Run has called SpeakAll. Nothing may read the
  // file before that.
  void Speak(const std::string& text, const std::string& path) { clips_[path] = text; }

  // A clip spoken into the scratch folder of the tree only to be packed; the folder goes once
  // the archives are written.
  std::string PackedClip(const std::string& folder, const std::string& name,
                         const std::string& text) {
    // `folder` must differ from unit to unit: the clips are named by item number, so two units
    // sharing a folder would replace each other's "0.mp3". The returned path is meant for a part's
    // `from_file`.
    const std::string path = "scratch/" + folder + "/" + name;
    Speak(text, path);
    return path;
  }

  // The files of a unit that reads or says `items`: its list, form file, clips (the client
  // turns each MP3 into a WAV of the same name when it unpacks the unit, so the list names
  // the WAV) and pictures.
  std::vector<Part> UnitParts(const std::string& folder, const std::string& lesson_no,
                              const std::string& unit_name, const std::vector<DemoItem>& items,
                              bool words, uint32_t seed) {
    // Returns the parts, but also queues the unit's clips and its form file, so the caller has to
    // store the result under a zip path for them to be packed. `words` chooses the kind of list:
    // words have a phonogram and a picture each, a text has an isblock mark instead.
    std::vector<Part> parts;
    std::vector<zavenko::FormSentence> sentences;
    std::string list = std::string(kXmlHead) + "<xml>\n" + El("lessonNo", lesson_no) + "\n" +
                       El("unitName", unit_name) + "\n" + El("data", kFormName) + "\n<items>\n";
    for (size_t i = 0; i < items.size(); ++i) {
      const DemoItem& item = items[i];
      const std::string n = std::to_string(i);
      list += "<item>" + El("itemId", static_cast<int64_t>(i)) + El("content", item.content);
      if (words) list += El("phonogram", item.phonogram);
      list += El("annotate", item.annotate) + El("playUrl", n + ".wav");
      if (words) list += El("picUrl", n + ".png");
      // "Y" for each item but the last: three sentences get Y, Y, N.
      if (!words) list += El("isblock", i + 1 == items.size() ? "N" : "Y");
      list += "</item>\n";
      // One sentence per item, in item order, even when the item has no letters and its sentence
      // is empty. Skipping one would shift the form against the list.
      sentences.push_back(SentenceOf(item.content));
      parts.push_back({n + ".mp3", "", PackedClip(folder, n + ".mp3", item.content)});
      if (words)
        parts.push_back({n + ".png", MakePng(160, 120, seed * 7 + static_cast<uint32_t>(i)), ""});
    }
    // The list text is complete only after the loop, so its part is put in front of the others
    // afterwards.
    list += "</items>\n</xml>\n";
    parts.insert(parts.begin(), {"list.xml", list, ""});
    // The form is written to the tree by WriteFiles and read back from the same path when the
    // archive is packed.
    forms_["scratch/" + folder + "/" + kFormName] = sentences;
    parts.push_back({kFormName, "", "scratch/" + folder + "/" + kFormName});
    parts.push_back({"cover.png", MakePng(240, 160, seed), ""});
    return parts;
  }

  // The files of a phonics unit, all at the archive's top: cards of a word with its picture
  // and clip (type 14), the game's items offering every word of the unit, each choice with
  // its clip (15), one sentence per word whose words the learner puts in order (16), and the
  // unit's video (17; without ffmpeg the unit has none and its page says so).
  std::vector<Part> PhonicsUnitParts(const std::string& folder, const DemoUnit& unit,
                                     uint32_t seed) {
    // Like UnitParts, this queues clips and videos as well as returning the parts. There is no
    // form file or cover in these archives.
    std::vector<Part> parts;
    // The place of the type within the phonics group: 0 cards, 1 the game, 2 sentences, 3 the
    // video.
    const int form = unit.unitType - kPhonicsUnit;
    std::string list = std::string(kXmlHead) + "<xml>\n" + El("unitName", unit.unitName) + "\n";
    // Handled first, since a video unit has no items to list. Its archive holds at least the list,
    // with a playUrl only when there is a video.
    if (form == 3) {
      if (has_video_) {
        const std::string video = "scratch/" + folder + "/chant.mp4";
        videos_[video] = 6;
        list += El("playUrl", "chant.mp4") + "\n";
        parts.push_back({"chant.mp4", "", video});
      }
      parts.insert(parts.begin(), {"list.xml", list + "</xml>\n", ""});
      return parts;
    }
    // Two parallel lists parted by spaces: "cat dog pig" goes with "0.mp3 1.mp3 2.mp3". The
    // position links a word to its clip, so both must be built in item order, and a word must not
    // hold a space itself.
    std::string choices, sounds;
    for (size_t i = 0; i < unit.items.size(); ++i) {
      choices += (i ? " " : "") + unit.items[i].content;
      sounds += (i ? " " : "") + std::to_string(i) + ".mp3";
    }
    list += "<items>\n";
    for (size_t i = 0; i < unit.items.size(); ++i) {
      const std::string n = std::to_string(i);
      const std::string& word = unit.items[i].content;
      // The sid counts from 1, while the file names count from 0: the first item has sid 1 and
      // "0.mp3".
      list += "<item>" + El("sid", static_cast<int64_t>(i + 1));
      // The clip speaks the whole sentence and the same sentence is given as the choices: "cat"
      // becomes "This is the cat." in "s0.mp3". This form has no picture.
      if (form == 2) {
        const std::string sentence = "This is the " + word + ".";
        list += El("content", sentence) + El("playUrl", "s" + n + ".mp3") + El("choices", sentence);
        parts.push_back({"s" + n + ".mp3", "", PackedClip(folder, "s" + n + ".mp3", sentence)});
      } else {
        list += El("content", word) + El("image", n + ".png") + El("playUrl", n + ".mp3");
        if (form == 1) list += El("choices", choices) + El("choiceWavs", sounds);
        // The seed differs from item to item: a unit seed of 101 gives 707, 708, 709 and so on, so
        // the words of one unit do not share a picture seed.
        parts.push_back({n + ".png", MakePng(160, 120, seed * 7 + static_cast<uint32_t>(i)), ""});
        parts.push_back({n + ".mp3", "", PackedClip(folder, n + ".mp3", word)});
      }
      list += "</item>\n";
    }
    list += "</items>\n</xml>\n";
    parts.insert(parts.begin(), {"list.xml", list, ""});
    return parts;
  }

  void AddBook(const DemoBook& book) {
    // Ids serve as picture seeds throughout, which keeps a picture the same from run to run.
    File(BookPicture(book), MakePng(240, 320, static_cast<uint32_t>(book.bookId)));
    for (const DemoLesson& lesson : book.lessons)
      for (const DemoUnit& unit : lesson.units) {
        const uint32_t seed = static_cast<uint32_t>(unit.unitId);
        File(UnitPicture(unit), MakePng(160, 120, seed));
        // Phonics units have their own archive layout and must leave the loop here; otherwise the
        // general layout below would replace theirs under the same zip path.
        if (unit.unitType >= kPhonicsUnit) {
          zips_[UnitZip(unit)] =
              PhonicsUnitParts("unit_" + std::to_string(unit.unitId), unit, seed);
          continue;
        }
        zips_[UnitZip(unit)] = UnitParts(
            "unit_" + std::to_string(unit.unitId), lesson.lessonNo, unit.unitName, unit.items,
            unit.unitType == kWordsUnit || unit.unitType >= kPhonicsUnit, seed);
      }
  }

  void AddLibrary(const DemoLibrary& lib) {
    const std::string dir = lib.kind + "/" + std::to_string(lib.libId);
    // Cuts the last three characters of the kind, so a kind must have at least that many. The
    // lower-case stem names the files: "Listen" with library 5 gives "listen_5.xml" and
    // "listen_5.zip".
    const std::string stem = lib.kind.substr(0, lib.kind.size() - 3);  // "Listen", "Lexicon", ...
    std::string lower;
    for (char c : stem) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string xml_name = lower + "_" + std::to_string(lib.libId) + ".xml";
    const std::string zip_name = lower + "_" + std::to_string(lib.libId) + ".zip";

    std::string catalog = std::string(kXmlHead) + "<xml>\n<tagsScheme>" + El("schemeId", 1);
    // The alias repeats the tag's own name, so a tag is known by one name only.
    for (const std::string& tag : lib.tags)
      catalog += "<tag>" + El("name", tag) + "<alias>" + El("alia", tag) + "</alias></tag>";
    catalog += "</tagsScheme>\n<library>" + El("libId", lib.libId) + El("libName", lib.libName) +
               El("gradRange", lib.gradRange) + El("schemeId", 1) +
               El("libXml", dir + "/" + xml_name) + El("libZip", dir + "/" + zip_name) +
               "</library>\n</xml>\n";
    File(lib.kind + "/libCatalog.xml", catalog);

    // The item file, and the package that holds it at its top with the items' files below
    // their book's folder, as the client lays a library out.
    const std::string book = std::to_string(lib.bookId);
    std::string items = std::string(kXmlHead) + "<xml>\n" + El("libId", lib.libId) +
                        El("libName", lib.libName) + "\n<book>" + El("bookId", lib.bookId) +
                        El("bookName", lib.bookName) + "<list>\n";
    // Entry names are relative to the library's folder: unpacked there, the package gives the same
    // layout as the loose files of the tree.
    std::vector<Part> package;
    for (const DemoLibItem& item : lib.items) {
      const std::string content_path = dir + "/" + book + "/item_" + item.itemId + ".xml";
      const std::string mp3_path = dir + "/" + book + "/mp3/item_" + item.itemId + ".mp3";
      items += "<item>" + El("itemId", item.itemId) + El("itemCnt", content_path) +
               El("itemMp3", mp3_path) + El("itemTags", item.tag) + "</item>\n";
      std::string content = std::string(kXmlHead) + "<xml>" + El("content", item.question) +
                            El("answer", item.answer) + El("analysis", item.analysis) + "<options>";
      char label = 'A';
      // A copy, so that the picture can be added without touching the shared demo content.
      std::vector<std::string> options = item.options;
      // The picture comes last and gets the next letter: after three text options it is D. Its
      // seed is read from the item id, which must therefore start with a number, or stoi throws.
      if (item.pictureOption)
        options.push_back(PngDataAddress(MakePng(96, 72, 4000 + std::stoi(item.itemId))));
      for (const std::string& option : options)
        content +=
            "<option>" + El("text", option) + El("value", std::string(1, label++)) + "</option>";
      content += "</options></xml>\n";
      File(content_path, content);
      // The clip has its place in the published tree, not in the scratch folder. One spoken file
      // serves both as the loose file and as the entry in the package, and it stays after the
      // clean-up.
      Speak(SpokenText(item.question), mp3_path);
      package.push_back({book + "/item_" + item.itemId + ".xml", content, ""});
      package.push_back({book + "/mp3/item_" + item.itemId + ".mp3", "", mp3_path});
    }
    items += "</list></book>\n</xml>\n";
    File(dir + "/" + xml_name, items);
    package.insert(package.begin(), {xml_name, items, ""});
    zips_[dir + "/" + zip_name] = package;
  }

  // The version ties two files together: version.xml holds it and the catalogue has it in its file
  // name, so both are taken from the same field.
  void AddWordEx(const DemoWordExBook& book) {
    File("WordExLib/version.xml",
         std::string(kXmlHead) + "<xml>" + El("version", book.version) + "</xml>\n");
    std::string catalog = std::string(kXmlHead) + "<xml>\n<book>" + El("bookId", book.bookId) +
                          El("bookName", book.bookName) + "<lessonList><lesson>" +
                          El("lessonNo", book.lessonNo) + El("lessonName", book.lessonName) +
                          "<unitList>\n";
    for (const DemoWordExUnit& unit : book.units) {
      // The zip path is the unit's folder below the unit root, as the client unpacks it.
      const std::string zip = "WordExLib/" + std::to_string(book.bookId) + "/we_" +
                              std::to_string(book.bookId) + "_" + std::to_string(unit.unitNo) +
                              ".zip";
      catalog += "<unit>" + El("unitNo", unit.unitNo) + El("unitName", unit.unitName) +
                 El("zipFile", zip) + "</unit>\n";
      const std::string folder = "wordex_" + std::to_string(unit.unitNo);
      // Word units have the general layout of words, with pictures and phonograms; the seeds start
      // at 900 plus the unit number.
      std::vector<Part> parts =
          UnitParts(folder, "Lesson " + std::to_string(book.lessonNo), unit.unitName, unit.words,
                    true, static_cast<uint32_t>(900 + unit.unitNo));
      std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
                         Xml(unit.unitName) + "</title></head>\n<body><h1>" + Xml(unit.unitName) +
                         "</h1>\n<ul>\n";
      // The page refers to the files by the same item numbers UnitParts used. It names WAV files
      // although the archive holds MP3s, because the client converts them while unpacking.
      for (size_t i = 0; i < unit.words.size(); ++i) {
        const std::string n = std::to_string(i);
        page += "<li><img src=\"" + n + ".png\" width=\"80\" alt=\"\"> <b>" +
                Xml(unit.words[i].content) + "</b> " + Xml(unit.words[i].phonogram) + " " +
                Xml(unit.words[i].annotate) + " <audio controls src=\"" + n +
                ".wav\"></audio></li>\n";
      }
      page += "</ul>\n</body></html>\n";
      parts.push_back({"index.html", page, ""});
      zips_[zip] = parts;
    }
    catalog += "</unitList></lesson></lessonList></book>\n</xml>\n";
    File("WordExLib/bookCatalog@" + book.version + ".xml", catalog);
  }

  static std::string CustomUnitZip(const DemoCustomUnit& unit) {
    return "zip/" + std::to_string(kCustomUnitType) + "/" + std::to_string(unit.unitId) + ".zip";
  }

  // The custom unit's archive: below the unit's own folder (the client unpacks type 10 into
  // its type folder), "data.xml" with the questions' and answers' scores, and per question a
  // "question.xml" with its material: a text, a picture, a recording (the client turns the
  // MP3 into the WAV the page plays).
  void AddCustomUnit(const DemoCustomUnit& unit) {
    // In front of each entry name, since the archive carries the unit's folder itself, unlike the
    // flat archives of the other units.
    const std::string top = std::to_string(unit.unitId) + "/";
    std::vector<Part> parts;
    std::string data = std::string(kXmlHead) + "<xml>\n<questions>\n";
    for (const DemoCustomQuestion& q : unit.questions) {
      const std::string folder = top + q.questionId + "/";
      data += "<question>" + El("questionId", q.questionId) + El("score", q.score) + "<answers>";
      std::string xml = std::string(kXmlHead) + "<xml>\n<resource>\n";
      // Adds one piece of material to the current question's XML. It holds a reference to `xml`,
      // which is new for each question, so it has to be made inside the loop.
      auto item = [&xml](const std::string& url, int type) {
        xml += "<item>" + El("itemUrl", url) + El("itemType", type) + "</item>\n";
      };
      // Only material the question has is listed and packed, with item types 1 for text, 2 for a
      // picture and 3 for a recording. A question may have several of them or none.
      if (!q.text.empty()) {
        item("text.txt", 1);
        parts.push_back({folder + "text.txt", q.text + "\n", ""});
      }
      if (q.picture) {
        item("picture.png", 2);
        parts.push_back({folder + "picture.png",
                         MakePng(320, 180, static_cast<uint32_t>(unit.unitId) + 7), ""});
      }
      if (!q.spoken.empty()) {
        item("listen.mp3", 3);
        parts.push_back({folder + "listen.mp3", "",
                         PackedClip("custom_" + q.questionId, "listen.mp3", q.spoken)});
      }
      xml += "</resource>\n<answers>\n";
      for (const DemoCustomAnswer& a : q.answers) {
        data += "<answer>" + El("answerId", a.answerId) + El("score", a.score) + "</answer>";
        // Answers of types 1 and 2 carry their key in Base64, so "A" is written as "QQ=="; the key
        // of another type is written as plain text.
        const bool choice = a.answerType == 1 || a.answerType == 2;
        xml += "<answer>" + El("answerId", a.answerId) + El("answerTitle", a.title) +
               El("answerType", a.answerType) + El("answerKey", choice ? Base64(a.key) : a.key) +
               El("answerTip", a.tip) + "</answer>\n";
      }
      data += "</answers></question>\n";
      parts.push_back({folder + "question.xml", xml + "</answers>\n</xml>\n", ""});
    }
    // The scores of the questions are gathered during the loop, so data.xml is finished last and
    // then put first in the archive.
    parts.insert(parts.begin(), {top + "data.xml", data + "</questions>\n</xml>\n", ""});
    zips_[CustomUnitZip(unit)] = parts;
  }

  static std::string ContestPicture(const DemoContestStage& stage) {
    return "pic/contests/" + std::to_string(stage.stageId) + ".png";
  }

  // The stages as the contest server lists them, and the stage information of the current
  // ones with their one resource group.
  void WriteContests(JsonWriter& w, const DemoSet& demo) const {
    // The two arrays go through the same stages and are linked by stageId. Like WriteResults, this
    // adds members to the object the caller has open.
    w.Key("activities");
    w.StartArray();
    for (const DemoContestStage& c : demo.contests) {
      w.StartObject();
      Int(w, "stageId", c.stageId);
      Int(w, "id", c.activityId);
      Str(w, "cityId", "1");
      Str(w, "name", c.name);
      Str(w, "description", c.description);
      Str(w, "img", url_ + ContestPicture(c));
      Str(w, "startTime", c.startTime);
      Str(w, "endTime", c.endTime);
      Int(w, "isHot", c.hot ? 1 : 0);
      Int(w, "activityType", 0);
      Int(w, "status", c.past ? 3 : 1);
      Str(w, "statusDesc", c.statusDesc);
      Str(w, "organizer", c.organizer);
      Int(w, "belongType", 0);
      w.Key("past");
      w.Bool(c.past);
      w.EndObject();
    }
    w.EndArray();
    w.Key("stages");
    w.StartArray();
    for (const DemoContestStage& c : demo.contests) {
      w.StartObject();
      Int(w, "stageId", c.stageId);
      Str(w, "name", c.name);
      // A past stage leads to its results, a current one to the training page with both ids as
      // parameters. Title and address test the same flag and must change together.
      Str(w, "actionOneTitle", c.past ? "查看成绩" : "进入训练");
      Str(w, "actionOneUrl",
          c.past ? "https://contest.example.com/results"
                 : "main_trainingZvds.tpl?activityId=" + std::to_string(c.activityId) +
                       "&stageId=" + std::to_string(c.stageId));
      Str(w, "actionTwoTitle", c.actionTwoTitle);
      Str(w, "actionTwoUrl", c.actionTwoUrl);
      Str(w, "areaTips", "本市的老师可以报名参加。");
      Str(w, "noneAreaTips", "这个赛段只对本市开放。");
      Int(w, "showScore", 1);
      Int(w, "trainingType", 0);
      w.Key("resGroupList");
      w.StartArray();
      // A stage without resources still gets the list, but an empty one.
      if (!c.resources.empty()) {
        w.StartObject();
        Int(w, "id", c.groupId);
        Str(w, "name", "初赛训练");
        Int(w, "uploadAudio", 1);
        Str(w, "gradeIds", "g3,g4");
        w.Key("resList");
        w.StartArray();
        for (const DemoContestResource& r : c.resources) {
          w.StartObject();
          Int(w, "id", r.id);
          Str(w, "resName", r.resName);
          Str(w, "resPath", url_ + r.resPath);
          Str(w, "resImg", url_ + ContestPicture(c));
          Int(w, "resType", r.resType);
          w.EndObject();
        }
        w.EndArray();
        w.EndObject();
      }
      w.EndArray();
      w.EndObject();
    }
    w.EndArray();
  }

  // Used for storing the archive, for the seed's zipUrl and for finding the clip whose parts the
  // contest resource copies.
  static std::string CartoonZip(const DemoCartoon& c) {
    return "zip/131/" + std::to_string(c.id) + ".zip";
  }
  static std::string CartoonPicture(const DemoCartoon& c) {
    return "pic/cartoons/" + std::to_string(c.id) + ".png";
  }

  // A dubbing clip: its "data.json" names the video, the background track, the preview and
  // the sentence resource "allSen.dat" (a form file of the lines) beside it.
  void AddCartoon(const DemoCartoon& cartoon) {
    if (!has_video_) return;  // no ffmpeg: the set goes without its clip
    const std::string folder = "scratch/cartoon_" + std::to_string(cartoon.id) + "/";
    // Made once and used twice: as the cover in the tree and as preview.png in the archive.
    const std::string preview = MakePng(320, 240, static_cast<uint32_t>(cartoon.id));
    File(CartoonPicture(cartoon), preview);
    videos_[folder + "video.mp4"] = cartoon.seconds;
    // The name decides the entry in the archive, and the same flag decides which maker Run uses
    // for it, so the file's format agrees with its ending.
    const std::string track = cartoon.wavOnly ? "bg.wav" : "bg.mp3";
    (cartoon.wavOnly ? chimeWavs_ : chimes_)[folder + track] = cartoon.seconds;
    std::vector<zavenko::FormSentence> sentences;
    rapidjson::StringBuffer buffer;
    // The compact writer, not the indented one of the seed; the Str helper takes only the latter,
    // hence the small lambda below.
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("cartoon");
    w.StartObject();
    auto str = [&w](const char* key, const std::string& value) {
      w.Key(key);
      w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    str("name", cartoon.name);
    str("video", "video.mp4");
    str("bgMusic", "bg.mp3");
    str("previewImg", "preview.png");
    str("datFile", "allSen.dat");
    w.EndObject();
    w.Key("detailList");
    w.StartArray();
    // The senId counts from 0 and is the line's place in allSen.dat, since the sentences are added
    // in the same loop. The priority counts from 1, so the first line has senId 0 and priority 1.
    for (size_t i = 0; i < cartoon.lines.size(); ++i) {
      const DemoCartoonLine& line = cartoon.lines[i];
      w.StartObject();
      str("role", line.role);
      str("content", line.content);
      w.Key("senId");
      w.Int(static_cast<int>(i));
      str("startTime", line.startTime);
      str("endTime", line.endTime);
      str("duration", line.duration);
      w.Key("priority");
      w.Int(static_cast<int>(i + 1));
      w.EndObject();
      sentences.push_back(SentenceOf(line.content));
    }
    w.EndArray();
    w.EndObject();
    forms_[folder + "allSen.dat"] = sentences;
    // The parts with a tree path wait in the clip's scratch folder until the archives are packed;
    // data.json and the preview are packed from memory.
    zips_[CartoonZip(cartoon)] = {{"data.json", std::string(buffer.GetString()) + "\n", ""},
                                  {"video.mp4", "", folder + "video.mp4"},
                                  {track, "", folder + track},
                                  {"preview.png", preview, ""},
                                  {"allSen.dat", "", folder + "allSen.dat"}};
  }

  // The catalogue clips' covers, and the videos of the dubbings others shared of them.
  void AddCatalogueClips(const DemoSet& demo) {
    // A catalogue clip may have the id of a clip added by AddCartoon. The cover then has the same
    // path, size and seed, so replacing it changes nothing.
    for (const DemoCatalogueClip& c : demo.catalogueClips)
      File("pic/cartoons/" + std::to_string(c.id) + ".png",
           MakePng(320, 240, static_cast<uint32_t>(c.id)));
    if (!has_video_) return;  // no ffmpeg: the shared dubbings have no video to play
    // These videos are not packed: they stay in the tree, where the seed's addresses point.
    for (const DemoSharedDubbing& d : demo.sharedDubbings) videos_["tracks/" + d.file] = 3;
  }

  // The program's exam trial media ("pqbk_testing", which the run script puts beside the
  // program): a spoken greeting, a sentence to answer with its form file, and two short
  // videos of the exam's steps (without ffmpeg the trial goes without them and says so).
  void AddExamTrialMedia() {
    const std::string folder = std::string("pqbk_testing/");
    // These paths lie outside the scratch folder, so the files are kept when it is removed.
    Speak("Welcome to the exam trial. If you can hear this, your headphones work.",
          folder + "entrance.mp3");
    const std::string sentence = "Good morning, everyone.";
    Speak(sentence, folder + "0.mp3");
    // Built from the same sentence that is spoken, so that the clip and the form it is scored
    // against agree.
    forms_[folder + "0.dat"] = {SentenceOf(sentence)};
    if (!has_video_) return;
    videos_[folder + "MZ0615.webm"] = 3;
    videos_[folder + "MZ0713.webm"] = 3;
  }

  bool WriteFiles(std::string* error) {
    std::error_code ec;
    auto ensure = [&](const std::string& path) {
      // create_directories returns false for a folder that is already there, so the error code is
      // what tells a failure.
      fs::create_directories(fs::path(path).parent_path(), ec);
      return !ec;
    };
    for (const auto& f : files_) {
      const std::string path = root_ + "/" + f.first;
      if (!ensure(path) || !WriteWholeFile(path, f.second)) {
        *error = "cannot write " + path;
        return false;
      }
    }
    // The clips are spoken later by programs that are only given a path, so their folders are made
    // ahead; the same goes for the videos, chimes and archives below.
    for (const auto& clip : clips_)
      if (!ensure(root_ + "/" + clip.first)) {
        *error = "cannot make the folder of " + clip.first;
        return false;
      }
    // Three maps of one type, so one loop serves them. The videos with sound are not among them:
    // their sound is an entry of `files_` in the same folder, which the first loop has already
    // made.
    for (const auto* made : {&videos_, &chimes_, &chimeWavs_})
      for (const auto& m : *made)
        if (!ensure(root_ + "/" + m.first)) {
          *error = "cannot make the folder of " + m.first;
          return false;
        }
    for (const auto& zip : zips_)
      if (!ensure(root_ + "/" + zip.first)) {
        *error = "cannot make the folder of " + zip.first;
        return false;
      }
    // Forms are written here and not with the archives, because the archive step reads them back
    // like any other tree file.
    for (const auto& form : forms_) {
      const std::string path = root_ + "/" + form.first;
      if (!ensure(path) || !zavenko::WriteFormFile(path, form.second)) {
        *error = "cannot write " + path;
        return false;
      }
    }
    return true;
  }

  const std::string root_;
  const std::string url_;
  std::string scratch_;
  // Ordered maps, so the walk over them is the same in each run. A path is held once per map, and
  // a later entry replaces an earlier one.
  std::map<std::string, std::string> files_;  // tree path -> bytes
  std::map<std::string, std::string> clips_;  // tree path of an MP3 -> text
  // Archive path to its parts, in the order in which they are packed.
  std::map<std::string, std::vector<Part>> zips_;
  std::map<std::string, std::vector<zavenko::FormSentence>> forms_;  // tree path -> form
  std::map<std::string, int> videos_, chimes_;                       // tree path -> seconds
  std::map<std::string, std::string> sounded_videos_;  // tree path of an MP4 -> of its sound
  std::map<std::string, int> chimeWavs_;               // tree path -> seconds
  // Asked once, when the Writer is made, so that the Add methods and the seed agree on whether
  // there are videos. The choices in the lists and the entries in the archives depend on that
  // agreement.
  const bool has_video_ = HasVideoMaker();
};

}  // namespace

// `error` must not be null, since failures are reported through it. The seed is written only after
// Run has succeeded, so a failed run writes no new seed for resources that are not there.
bool WriteDemoData(const std::string& out_dir, const std::string& resource_url,
                   std::string* error) {
  Writer writer(out_dir, resource_url);
  // Made before Run, because the first timed test already speaks into it. Creating it also creates
  // the output folder when that is new.
  const std::string scratch = out_dir + "/speech";
  std::error_code ec;
  fs::create_directories(scratch, ec);
  if (ec) {
    *error = "cannot make " + scratch;
    return false;
  }
  writer.SetScratch(scratch);
  if (!writer.Run(error)) return false;
  // Both scratch folders go only now, once the archives have taken in what they need; after a
  // failed run they stay. Whether the removal worked is not checked, and a leftover folder does
  // not fail the run.
  fs::remove_all(scratch, ec);
  fs::remove_all(out_dir + "/" + kResourceFolder + "/scratch", ec);
  if (!WriteWholeFile(out_dir + "/" + kSeedFile, writer.Seed())) {
    *error = "cannot write the seed";
    return false;
  }
  const std::string user_rows = out_dir + "/" + kUserRowsFolder;
  // Sets the error code afresh, so a failed removal above does not count as a failure here.
  fs::create_directories(user_rows, ec);
  if (ec ||
      !WriteWholeFile(user_rows + "/" + std::to_string(kDemoUserId) + ".sql", DemoUserRowsSql())) {
    *error = "cannot write the demo user's rows";
    return false;
  }
  return true;
}

}  // namespace zavdemo
