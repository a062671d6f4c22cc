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

constexpr std::streamsize kMaxSeedBytes = 4 << 20;
// Seeds nest a few levels; the lists kept as JSON are written back by a recursive writer.
constexpr int kMaxSeedDepth = 32;

// The deepest nesting of arrays and objects in `text`, brackets inside strings not counted.
int NestingDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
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
  Reader(const Value& object, std::string* error) : object_(object), error_(error) {}

  void Text(const char* key, std::string* out) {
    const Value* v = Find(key, &Value::IsString, "a text");
    if (!v) return;
    if (std::memchr(v->GetString(), 0, v->GetStringLength())) {
      Fail(std::string("\"") + key + "\" holds a NUL");
      return;
    }
    out->assign(v->GetString(), v->GetStringLength());
  }
  template <typename Int>
  void Number(const char* key, Int* out) {
    if (const Value* v = Find(key, &Value::IsInt64, "an integer"))
      *out = static_cast<Int>(v->GetInt64());
  }
  void Double(const char* key, double* out) {
    if (const Value* v = Find(key, &Value::IsNumber, "a number")) *out = v->GetDouble();
  }
  void Bool(const char* key, bool* out) {
    if (const Value* v = Find(key, &Value::IsBool, "true or false")) *out = v->GetBool();
  }
  // An array member written back as compact JSON text.
  void ArrayText(const char* key, std::string* out) {
    if (const Value* v = Find(key, &Value::IsArray, "an array")) {
      rapidjson::StringBuffer buffer;
      rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
      v->Accept(writer);
      *out = buffer.GetString();
    }
  }
  bool ok() const { return ok_; }

 private:
  const Value* Find(const char* key, bool (Value::*is)() const, const char* kind) {
    auto it = object_.FindMember(key);
    if (it == object_.MemberEnd()) return nullptr;
    if (!(it->value.*is)()) {
      Fail(std::string("\"") + key + "\" is not " + kind);
      return nullptr;
    }
    return &it->value;
  }

  void Fail(const std::string& why) {
    if (ok_) *error_ = why;
    ok_ = false;
  }

  const Value& object_;
  std::string* error_;
  bool ok_ = true;
};

// Calls `read` for every object of the array member `key`; false on a member or element of
// the wrong kind.
bool EachObject(const Value& root, const char* key, std::string* error,
                const std::function<bool(Reader&)>& read) {
  auto it = root.FindMember(key);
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
    Reader r(element, error);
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
    if (!element.IsInt()) {
      *error = std::string("an element of \"") + key + "\" is not an integer";
      return false;
    }
    out->push_back(element.GetInt());
  }
  return true;
}

// A task's time may be given relative to the day the fake starts, so that the demo's tasks
// are due today or overdue whenever it runs: "today", an optional signed number of days and
// "@hhmmss" ("today@235900", "today-3@080000") becomes the 14-digit local time. Other texts
// stay as they are; false for a "today" text of another form.
bool ResolveDayTime(std::string* text) {
  if (text->compare(0, 5, "today") != 0) return true;
  const size_t at = text->find('@');
  if (at == std::string::npos || text->size() != at + 7) return false;
  const std::string days = text->substr(5, at - 5), clock = text->substr(at + 1);
  for (size_t i = 0; i < clock.size(); ++i)
    if (clock[i] < '0' || clock[i] > '9') return false;
  int offset = 0;
  if (!days.empty()) {
    if ((days[0] != '+' && days[0] != '-') || days.size() < 2 || days.size() > 4) return false;
    for (size_t i = 1; i < days.size(); ++i)
      if (days[i] < '0' || days[i] > '9') return false;
    offset = std::atoi(days.c_str());
  }
  time_t now = time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  day.tm_mday += offset;
  day.tm_hour = 12;  // away from any change of clocks
  day.tm_isdst = -1;
  time_t moved = mktime(&day);
  localtime_r(&moved, &day);
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
  *text = date + clock;
  return true;
}

}  // namespace

bool LoadFakeSeed(const std::string& path, FakeStore& store, std::vector<FakeAccount>* accounts,
                  std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  std::string text(static_cast<size_t>(kMaxSeedBytes) + 1, '\0');
  in.read(&text[0], kMaxSeedBytes + 1);
  if (in.gcount() > kMaxSeedBytes) {
    *error = path + " is larger than 4 MiB";
    return false;
  }
  text.resize(static_cast<size_t>(in.gcount()));
  if (NestingDepth(text) > kMaxSeedDepth) {
    *error = path + " nests deeper than " + std::to_string(kMaxSeedDepth) + " levels";
    return false;
  }
  rapidjson::Document doc;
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
  std::vector<FakePartUnit> part_units;
  std::string menu = store.Menu(), stamp = store.Stamp();
  Reader top(doc, error);
  top.Text("menu", &menu);
  top.Text("stamp", &stamp);
  bool ok = top.ok();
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
         r.Number("taskId", &t.taskId);
         r.Text("ftime", &t.ftime);
         r.Text("etime", &t.etime);
         r.Text("remark", &t.remark);
         r.Text("sendDat", &t.sendDat);
         r.ArrayText("unitList", &t.unitList);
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
  ok = ok && EachObject(doc, "partUnits", error, [&](Reader& r) {
         FakePartUnit u;
         r.Number("unitId", &u.unitId);
         r.Number("unitType", &u.unitType);
         r.Text("unitName", &u.unitName);
         r.Text("picurl", &u.picurl);
         r.Text("content", &u.content);
         r.Text("gradeName", &u.gradeName);
         r.Text("zipFile", &u.zipFile);
         r.Bool("isDel", &u.isDel);
         r.Number("isOpen", &u.isOpen);
         part_units.push_back(u);
         return true;
       });
  ok = ok && ReadUnitIds(doc, "refuseFirstResultOf", error, &refused_units);
  if (!ok) {
    *error = path + ": " + *error;
    return false;
  }
  for (const auto& a : new_accounts) accounts->push_back(a);
  for (const auto& b : books) store.AddBook(b);
  for (const auto& n : notices) store.AddNotice(n);
  for (const auto& t : tasks) store.AddTask(t);
  for (const auto& m : remarks) store.AddTaskRemark(m);
  for (const auto& t : tracks) store.AddSharedTrack(t);
  for (const auto& c : cartoons) store.AddCartoon(c);
  for (const auto& r : results) store.AddResult(r);
  for (int unit : refused_units) store.RefuseFirstResultOf(unit);
  for (const auto& u : part_units) store.AddPartUnit(u);
  store.SetMenu(menu);
  store.SetStamp(stamp);
  return true;
}

}  // namespace zavtest
