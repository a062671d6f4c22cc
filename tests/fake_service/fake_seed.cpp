/*
 * Loads a JSON seed in two phases: the whole file is read and checked into local vectors, and only
 * then handed to the store and the account list. The raw text passes a size check and a nesting
 * check before the parser sees it. EachObject then walks one list at a time and gives its elements
 * to a lambda through a Reader, which fills the fields of one entry. A failure travels up as a
 * false return with its reason in the shared error string, and the chain of `ok = ok && ...` skips
 * the lists that follow. Day-relative times are resolved during reading, so the store receives
 * absolute ones.
 */
#include "tests/fake_service/fake_seed.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>

namespace zavtest {
namespace {

// 4 << 20 is 4 * 1048576 = 4194304 bytes; a file of exactly this size still loads.
constexpr std::streamsize kMaxSeedBytes = 4 << 20;
// Seeds nest a few levels; the lists kept as JSON are written back by a recursive writer.
constexpr int kMaxSeedDepth = 32;

// The deepest nesting of arrays and objects in `text`, brackets inside strings not counted.
int NestingDepth(const std::string& text) {
  // Stray closing brackets can take `depth` below zero. That does no harm to the result, as the
  // parser later stops with an error at the first of them.
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      // A backslash shields just the one character after it: in "a\"[" the escaped quote does not
      // end the string, so the bracket behind it stays uncounted.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // The increment comes before the comparison, so the bracket just opened counts itself:
      // [{[]}] passes through depths 1, 2 and 3 and gives 3.
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

using Value = rapidjson::Value;

// Reads one member of an object, failing on a member of another kind; a missing member keeps
// the default already in place.
class Reader {
 public:
  // Keeps a reference to the object and a pointer to the error string, so both must outlive the
  // reader.
  Reader(const Value& object, std::string* error) : object_(object), error_(error) {}

  // On failure `out` keeps its old value and the reader remembers the failure, so a caller can
  // read a whole run of members and look at ok() once at the end.
  void Text(const char* key, std::string* out) {
    const Value* v = Find(key, &Value::IsString, "a text");
    if (!v) return;
    // The JSON escape for a zero byte gives a real NUL inside the value. Anything that later used
    // the text as a C string would see it cut short there.
    if (std::memchr(v->GetString(), 0, v->GetStringLength())) {
      Fail(std::string("\"") + key + "\" holds a NUL");
      return;
    }
    out->assign(v->GetString(), v->GetStringLength());
  }
  // Takes integers that fit in 64 signed bits: 3001 passes, while 3001.0 and "3001" are refused.
  template <typename Int>
  void Number(const char* key, Int* out) {
    if (const Value* v = Find(key, &Value::IsInt64, "an integer"))
      *out = static_cast<Int>(v->GetInt64());
  }
  // IsNumber is true for integers as well, so a fraction written as 92 reads as 92.0.
  void Double(const char* key, double* out) {
    if (const Value* v = Find(key, &Value::IsNumber, "a number")) *out = v->GetDouble();
  }
  void Bool(const char* key, bool* out) {
    if (const Value* v = Find(key, &Value::IsBool, "true or false")) *out = v->GetBool();
  }
  // An array member written back as compact JSON text.
  void ArrayText(const char* key, std::string* out) {
    // Writing the parsed array out again drops the layout of the file: [ {"unitId": 5} ] becomes
    // [{"unitId":5}].
    if (const Value* v = Find(key, &Value::IsArray, "an array")) {
      rapidjson::StringBuffer buffer;
      rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
      v->Accept(writer);
      *out = buffer.GetString();
    }
  }
  bool ok() const { return ok_; }
  const Value& object() const { return object_; }

 private:
  // `is` points to one of Value's type tests, such as IsString, so a single lookup serves all
  // kinds. Null comes back both for a missing member and for one of the wrong kind, but only the
  // latter marks the reader as failed. A JSON null counts as the wrong kind, not as missing.
  const Value* Find(const char* key, bool (Value::*is)() const, const char* kind) {
    auto it = object_.FindMember(key);
    if (it == object_.MemberEnd()) return nullptr;
    if (!(it->value.*is)()) {
      Fail(std::string("\"") + key + "\" is not " + kind);
      return nullptr;
    }
    return &it->value;
  }

  // The first reason stays, so the message names the earliest bad member in reading order even
  // when later ones are bad too.
  void Fail(const std::string& why) {
    if (ok_) *error_ = why;
    ok_ = false;
  }

  const Value& object_;
  std::string* error_;
  // Never goes back to true; EachObject looks at it after the callback has returned.
  bool ok_ = true;
};

// Calls `read` for every object of the array member `key`; false on a member or element of
// the wrong kind.
bool EachObject(const Value& root, const char* key, std::string* error,
                const std::function<bool(Reader&)>& read) {
  // `root` must be a JSON object. LoadFakeSeed checks that for the document, and the inner call
  // for "papers" passes an element that has already been checked by the outer one.
  auto it = root.FindMember(key);
  // A missing list is treated like an empty one: the callback does not run and the result is
  // success.
  if (it == root.MemberEnd()) return true;
  if (!it->value.IsArray()) {
    *error = std::string("\"") + key + "\" is not an array";
    return false;
  }
  for (const Value& element : it->value.GetArray()) {
    if (!element.IsObject()) {
      *error = std::string("an element of \"") + key + "\" is not an object";
      return false;
    }
    // A new reader for each element starts without a failure and writes to the same error string.
    Reader r(element, error);
    // A false from `read` comes with a message the callback set itself; r.ok() catches the members
    // of the wrong kind that the callback did not look at. The walk ends at the first bad element,
    // and the entries gathered so far stay in the caller's vector.
    if (!read(r) || !r.ok()) return false;
  }
  return true;
}

// The integers of the array member `key`; false on a member or element of the wrong kind.
bool ReadUnitIds(const Value& root, const char* key, std::string* error, std::vector<int>* out) {
  auto it = root.FindMember(key);
  if (it == root.MemberEnd()) return true;
  if (!it->value.IsArray()) {
    *error = std::string("\"") + key + "\" is not an array";
    return false;
  }
  for (const Value& element : it->value.GetArray()) {
    // IsInt also limits the range: 5 passes, while "5", 5.0 and 3000000000 are refused.
    if (!element.IsInt()) {
      *error = std::string("an element of \"") + key + "\" is not an integer";
      return false;
    }
    // Appended in file order, duplicates included.
    out->push_back(element.GetInt());
  }
  return true;
}

// A task's time may be given relative to the day the fake starts, so that the demo's tasks
// are due today or overdue whenever it runs: "today", an optional signed number of days and
// "@hhmmss" ("today@235900", "today-3@080000") becomes the 14-digit local time. Other texts
// stay as they are; false for a "today" text of another form.
bool ResolveDayTime(std::string* text) {
  // Compares at most the first five characters, so an empty or shorter text does not match and
  // counts as success.
  if (text->compare(0, 5, "today") != 0) return true;
  const size_t at = text->find('@');
  // Exactly six characters must follow the '@': in "today@235900" it stands at 5 and the size is
  // 12 = 5 + 7.
  if (at == std::string::npos || text->size() != at + 7) return false;
  // For "today-3@080000" `at` is 7, which gives the days "-3" and the clock "080000". `at` is at
  // least 5 here because the text begins with "today", so the subtraction cannot wrap.
  const std::string days = text->substr(5, at - 5), clock = text->substr(at + 1);
  for (size_t i = 0; i < clock.size(); ++i)
    if (clock[i] < '0' || clock[i] > '9') return false;
  int offset = 0;
  if (!days.empty()) {
    // The sign is required and one to three digits follow it, so the offset lies between -999 and
    // 999; "today3@080000" is refused.
    if ((days[0] != '+' && days[0] != '-') || days.size() < 2 || days.size() > 4) return false;
    for (size_t i = 1; i < days.size(); ++i)
      if (days[i] < '0' || days[i] > '9') return false;
    // atoi understands the leading sign, so "+40" gives 40 and "-3" gives -3.
    offset = std::atoi(days.c_str());
  }
  time_t now = time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  // The day may leave the month here, as mktime carries it over: on the 2nd, an offset of -3 gives
  // day -1, which becomes the last day but one of the previous month.
  day.tm_mday += offset;
  day.tm_hour = 12;  // away from any change of clocks
  // A negative flag makes mktime find out whether summer time applies on the target day, which may
  // differ from today.
  day.tm_isdst = -1;
  time_t moved = mktime(&day);
  localtime_r(&moved, &day);
  char date[16];
  // Only the date is taken from the moved time. The noon hour is dropped and the clock text
  // follows the eight digits of the date unchanged, which makes 14.
  std::snprintf(date, sizeof date, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
  *text = date + clock;
  return true;
}

// A contest time: "today..." as above, given in milliseconds since 1970 as the contest
// server sends it; false for a text of another form.
bool DayTimeMillis(std::string text, int64_t* out) {
  // `text` is a copy because resolving rewrites it. ResolveDayTime lets a text that does not begin
  // with "today" through, so the length test is what turns away an empty time or a 13-digit count
  // such as 1488700800000.
  if (!ResolveDayTime(&text) || text.size() != 14) return false;
  std::tm t{};
  // The widths split the digits without separators: four for the year, then two for each of the
  // other five fields. Fewer than six converted fields means that something was not a number.
  if (std::sscanf(text.c_str(), "%4d%2d%2d%2d%2d%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
                  &t.tm_min, &t.tm_sec) != 6)
    return false;
  // struct tm counts years from 1900 and months from 0.
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  // As above, mktime decides on summer time. It reads the fields in the process's time zone, so
  // the milliseconds depend on TZ.
  t.tm_isdst = -1;
  *out = static_cast<int64_t>(mktime(&t)) * 1000;
  return true;
}

}  // namespace

// `error` is written only on failure and keeps its old content on success. The accounts of the
// file are appended to those already in the list.
bool LoadFakeSeed(const std::string& path, FakeStore& store, std::vector<FakeAccount>* accounts,
                  std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  // Room for one byte more than the limit: if 4194305 bytes arrive, the file is too large, and its
  // size need not be asked for.
  std::string text(static_cast<size_t>(kMaxSeedBytes) + 1, '\0');
  // Reading a smaller file hits its end and leaves the stream in a failed state, so the outcome is
  // judged by gcount() and not by the stream.
  in.read(&text[0], kMaxSeedBytes + 1);
  if (in.gcount() > kMaxSeedBytes) {
    *error = path + " is larger than 4 MiB";
    return false;
  }
  text.resize(static_cast<size_t>(in.gcount()));
  // Counted on the raw text before parsing, so a text that is too deep reaches neither the parser
  // nor ArrayText.
  if (NestingDepth(text) > kMaxSeedDepth) {
    *error = path + " nests deeper than " + std::to_string(kMaxSeedDepth) + " levels";
    return false;
  }
  rapidjson::Document doc;
  // The iterative mode keeps the parser from using one call level per nesting level.
  doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    *error = path + ": " +
             (doc.HasParseError() ? rapidjson::GetParseError_En(doc.GetParseError())
                                  : "not a JSON object");
    return false;
  }

  // Everything is read first and added only when the whole file checked.
  std::vector<FakeAccount> new_accounts;
  std::vector<FakeBook> books;
  std::vector<FakeNotice> notices;
  std::vector<FakeTask> tasks;
  std::vector<FakeTaskRemark> remarks;
  std::vector<FakeSharedTrack> tracks;
  std::vector<FakeCartoon> cartoons;
  std::vector<FakeResult> results;
  std::vector<int> refused_units;
  std::vector<FakeActivity> activities;
  std::vector<FakeStage> stages;
  std::vector<FakeTest> tests;
  std::vector<FakePartUnit> part_units;
  std::vector<FakePaperScore> paper_scores;
  // A missing member leaves its target alone, so the menu starts from the store's own; starting
  // from an empty text would wipe it when it is set at the end.
  std::string menu = store.Menu(), stamp = store.Stamp();
  Reader top(doc, error);
  top.Text("menu", &menu);
  top.Text("stamp", &stamp);
  // Once `ok` is false, the calls below are skipped and `error` keeps the reason of the first
  // failure.
  bool ok = top.ok();
  // The lambda returns true even when a member was of the wrong kind; EachObject then sees the
  // failed reader and stops. The half-filled entry is dropped with its vector.
  ok = ok && EachObject(doc, "accounts", error, [&](Reader& r) {
         FakeAccount a;
         r.Text("userName", &a.userName);
         r.Text("password", &a.password);
         r.Number("userId", &a.userId);
         r.Number("sessionKey", &a.sessionKey);
         r.Text("userNames", &a.userNames);
         r.Text("gradeName", &a.gradeName);
         r.Text("area", &a.area);
         r.Text("className", &a.className);
         r.Text("cityId", &a.cityId);
         r.Text("picurl", &a.picurl);
         r.Text("moduleList", &a.moduleList);
         new_accounts.push_back(a);
         return true;
       });
  ok = ok && EachObject(doc, "books", error, [&](Reader& r) {
         FakeBook b;
         r.Number("bookId", &b.bookId);
         r.Text("bookName", &b.bookName);
         r.Text("picurl", &b.picurl);
         r.Text("gradeName", &b.gradeName);
         r.Number("bookType", &b.bookType);
         r.ArrayText("lessonList", &b.lessonList);
         r.Bool("isDel", &b.isDel);
         r.Text("publishName", &b.publishName);
         r.Bool("hasExercise", &b.hasExercise);
         books.push_back(b);
         return true;
       });
  ok = ok && EachObject(doc, "notices", error, [&](Reader& r) {
         FakeNotice n;
         r.Number("msgId", &n.msgId);
         r.Text("title", &n.title);
         r.Text("content", &n.content);
         r.Number("type", &n.type);
         r.Text("sendTime", &n.sendTime);
         notices.push_back(n);
         return true;
       });
  ok = ok && EachObject(doc, "tasks", error, [&](Reader& r) {
         FakeTask t;
         // Read before the times are resolved, so that the message below can name the task.
         r.Number("taskId", &t.taskId);
         r.Text("ftime", &t.ftime);
         r.Text("etime", &t.etime);
         r.Text("remark", &t.remark);
         r.Text("sendDat", &t.sendDat);
         r.ArrayText("unitList", &t.unitList);
         // A text that does not begin with "today", and so also a time left out as an empty text,
         // passes unchanged.
         if (!ResolveDayTime(&t.ftime) || !ResolveDayTime(&t.etime)) {
           *error = "task " + std::to_string(t.taskId) + " has a \"today\" time of another form";
           return false;
         }
         tasks.push_back(t);
         return true;
       });
  ok = ok && EachObject(doc, "taskRemarks", error, [&](Reader& r) {
         FakeTaskRemark m;
         r.Number("taskId", &m.taskId);
         r.Text("content", &m.content);
         r.Text("createTime", &m.createTime);
         if (!ResolveDayTime(&m.createTime)) {
           *error = "a remark has a \"today\" time of another form";
           return false;
         }
         remarks.push_back(m);
         return true;
       });
  ok = ok && EachObject(doc, "sharedTracks", error, [&](Reader& r) {
         FakeSharedTrack t;
         r.Number("userId", &t.userId);
         r.Number("unitId", &t.unitId);
         r.Number("publicType", &t.publicType);
         r.Double("fraction", &t.fraction);
         r.Text("publicName", &t.publicName);
         r.Text("mp3File", &t.mp3File);
         r.Text("taskTime", &t.taskTime);
         tracks.push_back(t);
         return true;
       });
  ok = ok && EachObject(doc, "cartoons", error, [&](Reader& r) {
         FakeCartoon c;
         r.Number("id", &c.id);
         r.Number("gradeId", &c.gradeId);
         r.Number("priority", &c.priority);
         r.Number("difficulty", &c.difficulty);
         r.Text("name", &c.name);
         r.Text("video", &c.video);
         r.Text("bgMusic", &c.bgMusic);
         r.Text("previewImg", &c.previewImg);
         r.Text("content", &c.content);
         r.Text("datFile", &c.datFile);
         r.Text("zipUrl", &c.zipUrl);
         r.Number("isDel", &c.isDel);
         r.Number("enable", &c.enable);
         r.Number("isNew", &c.isNew);
         cartoons.push_back(c);
         return true;
       });
  ok = ok && EachObject(doc, "results", error, [&](Reader& r) {
         FakeResult x;
         r.Text("uuid", &x.uuid);
         r.Number("objId", &x.objId);
         r.Number("unitId", &x.unitId);
         r.Number("type", &x.type);
         r.Number("actionType", &x.actionType);
         r.Double("fraction", &x.fraction);
         r.Text("taskTime", &x.taskTime);
         r.Number("state", &x.state);
         results.push_back(x);
         return true;
       });
  ok = ok && ReadUnitIds(doc, "refuseFirstResultOf", error, &refused_units);
  ok = ok && EachObject(doc, "activities", error, [&](Reader& r) {
         FakeActivity a;
         // The texts stay local because the activity itself holds milliseconds. A missing one
         // stays empty and fails in DayTimeMillis, so an activity, unlike a task, must give both
         // times.
         std::string start, end;
         r.Number("stageId", &a.stageId);
         r.Number("id", &a.id);
         r.Text("cityId", &a.cityId);
         r.Text("name", &a.name);
         r.Text("description", &a.description);
         r.Text("img", &a.img);
         r.Text("startTime", &start);
         r.Text("endTime", &end);
         r.Number("isHot", &a.isHot);
         r.Number("activityType", &a.activityType);
         r.Number("status", &a.status);
         r.Text("statusDesc", &a.statusDesc);
         r.Text("url", &a.url);
         r.Text("organizer", &a.organizer);
         r.Number("belongType", &a.belongType);
         r.Bool("past", &a.past);
         if (!DayTimeMillis(start, &a.startTime) || !DayTimeMillis(end, &a.endTime)) {
           *error = "stage " + std::to_string(a.stageId) + " needs \"today\" times";
           return false;
         }
         activities.push_back(a);
         return true;
       });
  ok = ok && EachObject(doc, "stages", error, [&](Reader& r) {
         FakeStage st;
         r.Number("stageId", &st.stageId);
         r.Text("name", &st.name);
         r.Text("actionOneTitle", &st.actionOneTitle);
         r.Text("actionOneUrl", &st.actionOneUrl);
         r.Text("actionTwoTitle", &st.actionTwoTitle);
         r.Text("actionTwoUrl", &st.actionTwoUrl);
         r.Text("areaTips", &st.areaTips);
         r.Text("noneAreaTips", &st.noneAreaTips);
         r.Number("showScore", &st.showScore);
         r.Number("trainingType", &st.trainingType);
         r.ArrayText("resGroupList", &st.resGroupList);
         stages.push_back(st);
         return true;
       });
  // Exams: a test's window may be day-relative like a task's; its papers are listed inside it.
  ok = ok && EachObject(doc, "tests", error, [&](Reader& r) {
         FakeTest t;
         r.Number("testId", &t.testId);
         r.Text("ftime", &t.ftime);
         r.Text("etime", &t.etime);
         r.Text("remark", &t.remark);
         r.Text("sendDat", &t.sendDat);
         r.Number("testLong", &t.testLong);
         r.Number("showResult", &t.showResult);
         r.Number("testType", &t.testType);
         if (!ResolveDayTime(&t.ftime) || !ResolveDayTime(&t.etime)) {
           *error = "test " + std::to_string(t.testId) + " has a \"today\" time of another form";
           return false;
         }
         // The papers report into a string of their own, so that the test's id can be put in front
         // of their message.
         std::string paper_error;
         // The element itself: "papers" is looked up inside this test and not in the document.
         const Value& object = r.object();
         if (!EachObject(object, "papers", &paper_error, [&](Reader& p) {
               FakePaper paper;
               p.Number("paperId", &paper.paperId);
               p.Text("paperName", &paper.paperName);
               p.Text("gradeName", &paper.gradeName);
               p.Text("zipFile", &paper.zipFile);
               p.Text("content", &paper.content);
               p.Bool("isDel", &paper.isDel);
               p.Number("unitType", &paper.unitType);
               // Collected in the local `t`, which goes into `tests` only after its whole paper
               // list has passed.
               t.papers.push_back(paper);
               return true;
             })) {
           *error = "test " + std::to_string(t.testId) + ": " + paper_error;
           return false;
         }
         tests.push_back(t);
         return true;
       });
  ok = ok && EachObject(doc, "partUnits", error, [&](Reader& r) {
         FakePartUnit u;
         r.Number("unitId", &u.unitId);
         r.Number("unitType", &u.unitType);
         r.Text("unitName", &u.unitName);
         r.Text("picurl", &u.picurl);
         r.Text("content", &u.content);
         r.Text("gradeName", &u.gradeName);
         r.Text("zipFile", &u.zipFile);
         r.Number("isOpen", &u.isOpen);
         part_units.push_back(u);
         return true;
       });
  ok = ok && EachObject(doc, "paperScores", error, [&](Reader& r) {
         FakePaperScore x;
         r.Number("testId", &x.testId);
         r.Number("paperId", &x.paperId);
         r.Double("paperScore", &x.paperScore);
         r.Text("partScore", &x.partScore);
         r.Text("reportContent", &x.reportContent);
         r.Text("resultContent", &x.resultContent);
         r.Text("createTime", &x.createTime);
         if (!ResolveDayTime(&x.createTime)) {
           *error = "a paper score has a \"today\" time of another form";
           return false;
         }
         paper_scores.push_back(x);
         return true;
       });
  // Puts the path in front of the reason left by the reader, the list walk or a lambda.
  if (!ok) {
    *error = path + ": " + *error;
    return false;
  }
  // Nothing from here on returns false, so the entries of a seed arrive together or not at all.
  for (const auto& a : new_accounts) accounts->push_back(a);
  for (const auto& b : books) store.AddBook(b);
  for (const auto& n : notices) store.AddNotice(n);
  for (const auto& t : tasks) store.AddTask(t);
  for (const auto& m : remarks) store.AddTaskRemark(m);
  for (const auto& t : tracks) store.AddSharedTrack(t);
  for (const auto& c : cartoons) store.AddCartoon(c);
  for (const auto& r : results) store.AddResult(r);
  for (int unit : refused_units) store.RefuseFirstResultOf(unit);
  for (const auto& a : activities) store.AddActivity(a);
  for (const auto& st : stages) store.AddStage(st);
  for (const auto& t : tests) store.AddTest(t);
  for (const auto& u : part_units) store.AddPartUnit(u);
  for (const auto& x : paper_scores) store.AddPaperScore(x);
  store.SetMenu(menu);
  store.SetStamp(stamp);
  return true;
}

}  // namespace zavtest
