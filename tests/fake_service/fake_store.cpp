// The store's endpoints. Plain endpoints (the contest server) write every character outside
// ASCII as a \u escape, as that server does; the main server writes UTF-8 as it is.
#include "tests/fake_service/fake_store.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <set>
#include <sstream>

#include "tests/fake_service/fake_codec.h"
#include "tests/fake_service/fake_multipart.h"
#include "tests/fake_service/fake_service.h"

namespace zavtest {
namespace {

using AsciiWriter =
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>>;

// The length is passed along with the pointer, so a value holding a zero byte is written whole
// instead of being cut there. The template lets the same helper serve both the escaping writer and
// the UTF-8 one.
template <typename W>
void Str(W& w, const char* key, const std::string& value) {
  w.Key(key);
  w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// Takes the widest signed type, so int fields and 64-bit ids go through one helper without
// narrowing.
template <typename W>
void Int(W& w, const char* key, int64_t value) {
  w.Key(key);
  w.Int64(value);
}

// Tells whether the text is a plain run of digits that a caller may hand to a number parser. With
// allow_minus one leading minus is accepted: "-1" passes, while "-" alone, "+1", " 1" and "" do
// not.
bool IsDecimal(const std::string& s, bool allow_minus = false) {
  size_t i = allow_minus && !s.empty() && s[0] == '-' ? 1 : 0;
  // The first test catches both the empty text and a lone minus, where i is already 1 and the size
  // is 1. The second caps the text at 18 characters, a length whose value still fits in 64 signed
  // bits.
  if (i >= s.size() || s.size() > 18) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// A refusal of the contest server: an object where the client expects an array.
FakeReply ContestRefusal() { return FakeReply::Json(R"({"code":1,"msg":"bad request"})"); }

// The message is pasted between the quotes without escaping, so it must not contain a quote, a
// backslash or a line break; the callers here pass short fixed texts and field names.
FakeReply ResultRefusal(const std::string& msg) {
  return FakeReply::Json(R"({"result":false,"msg":")" + msg + "\"}");
}

// The account's key is turned into text and compared as text, so the match is exact: an empty key
// or one with leading zeros, such as "007" for 7, is unknown.
bool KnownSession(const FakeService& svc, const std::string& key) {
  for (const auto& a : svc.Accounts())
    if (key == std::to_string(a.sessionKey)) return true;
  return false;
}

// Serves both the current and the past list: `past` picks the half of the store's activities to
// write. The request's userId and belongType are only checked for form, and neither filters the
// answer.
FakeReply ActivityList(const FakeStore& store, const FakeRequest& req, bool past) {
  // belongType may carry a minus, userId may not. An absent parameter is refused here too if it
  // reads as empty text, since IsDecimal rejects that.
  if (!IsDecimal(req.Param("userId")) || !IsDecimal(req.Param("belongType"), true))
    return ContestRefusal();
  rapidjson::StringBuffer buf;
  AsciiWriter w(buf);
  // The reply is a bare array, so a store with no matching activity answers [] and is still told
  // apart from the refusal object.
  w.StartArray();
  for (const auto& a : store.Activities()) {
    if (a.past != past) continue;
    w.StartObject();
    Int(w, "stageId", a.stageId);
    Int(w, "id", a.id);
    Str(w, "cityId", a.cityId);
    Str(w, "name", a.name);
    Str(w, "description", a.description);
    Str(w, "img", a.img);
    Int(w, "startTime", a.startTime);
    Int(w, "endTime", a.endTime);
    Int(w, "isHome", a.isHome);
    Int(w, "isHot", a.isHot);
    Int(w, "activityType", a.activityType);
    Int(w, "status", a.status);
    Str(w, "statusDesc", a.statusDesc);
    Str(w, "url", a.url);
    Str(w, "organizer", a.organizer);
    Int(w, "belongType", a.belongType);
    w.EndObject();
  }
  w.EndArray();
  return FakeReply::Json(buf.GetString());
}

// Answers with the stages whose ids were asked for, in the store's order and not in the order of
// the request. An id the store does not have is passed over silently, so the answer may be shorter
// than the request.
FakeReply StageList(const FakeStore& store, const FakeRequest& req) {
  if (req.Param("version") != "v2") return ContestRefusal();
  // The plural parameter wins when it is present, even if it is empty; the single stageId is read
  // only in its absence.
  std::string ids = req.HasParam("stageIds") ? req.Param("stageIds") : req.Param("stageId");
  std::set<int> wanted;
  std::stringstream in(ids);
  // Splits at commas and refuses the whole request at the first bad piece. "3,1,3" gives the set
  // {1, 3}; "3,,5" is refused for its empty middle piece; "3," passes, because getline yields
  // nothing after a final comma.
  for (std::string id; std::getline(in, id, ',');) {
    if (!IsDecimal(id)) return ContestRefusal();
    wanted.insert(std::stoi(id));
  }
  // An empty list of ids makes the loop above run zero times, so it has to be refused here.
  if (wanted.empty()) return ContestRefusal();
  rapidjson::StringBuffer buf;
  AsciiWriter w(buf);
  w.StartArray();
  for (const auto& s : store.Stages()) {
    if (!wanted.count(s.stageId)) continue;
    w.StartObject();
    Int(w, "stageId", s.stageId);
    Str(w, "name", s.name);
    Str(w, "actionOneTitle", s.actionOneTitle);
    Str(w, "actionOneUrl", s.actionOneUrl);
    Str(w, "actionTwoTitle", s.actionTwoTitle);
    Str(w, "actionTwoUrl", s.actionTwoUrl);
    Str(w, "areaTips", s.areaTips);
    Str(w, "noneAreaTips", s.noneAreaTips);
    Int(w, "showScore", s.showScore);
    Int(w, "trainingType", s.trainingType);
    w.Key("resGroupList");
    // The stored text goes in without being parsed, so the seed must already be a complete JSON
    // array; a malformed one would spoil the whole reply.
    w.RawValue(s.resGroupList.c_str(), s.resGroupList.size(), rapidjson::kArrayType);
    w.EndObject();
  }
  w.EndArray();
  return FakeReply::Json(buf.GetString());
}

// Keeps a posted form whose session is known, whose listed fields are all present and which
// `check` (when given) takes; a refused form leaves no trace in the store.
FakeReply AcceptForm(FakeStore& store, const FakeService& svc, const FakeRequest& req,
                     const std::vector<std::string>& required,
                     const std::function<bool(const FakeSubmission&)>& check = nullptr) {
  // The checks run from the outside in: method, session, presence of fields, then content. The
  // first that fails decides the message, so a test with two mistakes sees only the earlier one.
  if (req.method != "POST") return ResultRefusal("POST only");
  if (!KnownSession(svc, req.Param("sessionKey"))) return ResultRefusal("session expired");
  FakeSubmission s;
  s.route = req.route;
  // Values arrive in GBK and are kept as UTF-8, so tests compare against UTF-8 texts. Field names
  // are kept as posted, and when a name is repeated the last value replaces the earlier ones.
  for (const auto& p : FakeParseForm(req.body)) s.fields[p.first] = FakeGbkToUtf8(p.second);
  // Only presence is asked for: a field posted with an empty value passes, and fields beyond the
  // list are kept as well.
  for (const auto& key : required)
    if (!s.fields.count(key)) return ResultRefusal("missing " + key);
  // `check` sees the converted fields after all required ones are known to exist, so it may use
  // at() on them. It may also fill variables of its caller, as SendResult does.
  if (check && !check(s)) return ResultRefusal("bad form");
  store.AddSubmission(std::move(s));
  return FakeReply::Json(R"({"result":true})");
}

using Utf8Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// One page of a paged list of the main server, the entries written by `write`. A request
// without a known session or with a malformed page number is refused.
FakeReply PagedReply(const FakeStore& store, const FakeService& svc, const FakeRequest& req,
                     const char* member, size_t count,
                     const std::function<void(Utf8Writer&, size_t)>& write, size_t page_size = 0) {
  // The session is tested before the paging parameters, so an expired session is reported as such
  // even when the page is malformed too.
  if (!KnownSession(svc, req.Param("sessionKey"))) return ResultRefusal("session expired");
  if (!req.HasParam("timestamp") || !IsDecimal(req.Param("pageNum")))
    return ResultRefusal("bad page");
  // A page_size of 0 means the store's own setting; a caller with a fixed page length passes it
  // and the setting is ignored.
  const size_t size = page_size ? page_size : static_cast<size_t>(store.PageSize());
  const size_t page = std::stoul(req.Param("pageNum"));
  // Rounds up, and an empty list still counts as one page. With 11 entries and a size of 5 this is
  // 15 / 5 = 3, and the valid page numbers are 0, 1 and 2.
  const size_t pages = count == 0 ? 1 : (count + size - 1) / size;
  rapidjson::StringBuffer buf;
  Utf8Writer w(buf);
  w.StartObject();
  w.Key("result");
  w.Bool(true);
  Int(w, "totalPage", static_cast<int64_t>(pages));
  Str(w, "timestamp", store.Stamp());
  w.Key(member);
  w.StartArray();
  // For those 11 entries page 2 starts at 10 and writes one entry. A page past the end gives an
  // empty array, not a refusal. Testing page < pages also keeps a huge page number, whose product
  // with size could wrap round, from landing on a real index.
  for (size_t i = page * size; page < pages && i < count && i < (page + 1) * size; ++i) write(w, i);
  w.EndArray();
  w.EndObject();
  return FakeReply::Json(buf.GetString());
}

// Works on one snapshot of the books: the count given to PagedReply and the indexes it passes back
// belong to the same vector, even if a test adds a book meanwhile. The reference capture holds
// because PagedReply finishes calling the lambda before it returns.
FakeReply BookList(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  const auto books = store.Books();
  return PagedReply(store, svc, req, "bookList", books.size(), [&](Utf8Writer& w, size_t i) {
    const FakeBook& b = books[i];
    w.StartObject();
    Int(w, "bookId", b.bookId);
    Str(w, "bookName", b.bookName);
    Str(w, "picurl", b.picurl);
    Str(w, "gradeName", b.gradeName);
    Int(w, "bookType", b.bookType);
    w.Key("lessonList");
    // The lesson list is stored as JSON text and inserted unparsed, so it must be a complete
    // array.
    w.RawValue(b.lessonList.c_str(), b.lessonList.size(), rapidjson::kArrayType);
    w.Key("isDel");
    w.Bool(b.isDel);
    // Books of other types leave publishName out altogether; they do not send it empty.
    if (b.bookType == 1) Str(w, "publishName", b.publishName);
    w.EndObject();
  });
}

// Answers a bare array with the ids of the books marked as having exercises. No session is asked
// for, but a request with any query at all is refused, which shows a test that the client added
// one.
FakeReply ExerciseBooks(const FakeStore& store, const FakeRequest& req) {
  if (!req.query.empty()) return FakeReply::Json(R"({"code":1,"msg":"no query expected"})");
  rapidjson::StringBuffer buf;
  Utf8Writer w(buf);
  w.StartArray();
  for (const auto& b : store.Books())
    if (b.hasExercise) w.Int64(b.bookId);
  w.EndArray();
  return FakeReply::Json(buf.GetString());
}

// Follows the snapshot and paging scheme of BookList. Deleted papers are listed too, with isDel
// set, so the client has to handle them itself.
FakeReply PaperList(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  const auto papers = store.Papers();
  return PagedReply(store, svc, req, "paperList", papers.size(), [&](Utf8Writer& w, size_t i) {
    const FakePaper& p = papers[i];
    w.StartObject();
    Int(w, "paperId", p.paperId);
    Str(w, "paperName", p.paperName);
    Str(w, "gradeName", p.gradeName);
    Str(w, "zipFile", p.zipFile);
    w.Key("isDel");
    w.Bool(p.isDel);
    // A negative unitType in the seed stands for a member that is absent from the reply, which is
    // different from sending a value of 0.
    if (p.unitType >= 0) Int(w, "unitType", p.unitType);
    Str(w, "content", p.content);
    w.EndObject();
  });
}

// Pages the part units from a snapshot in the same way; here unitType is written whatever its
// value, unlike in PaperList.
FakeReply PartList(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  const auto units = store.PartUnits();
  return PagedReply(store, svc, req, "unitList", units.size(), [&](Utf8Writer& w, size_t i) {
    const FakePartUnit& u = units[i];
    w.StartObject();
    Int(w, "unitId", u.unitId);
    Int(w, "unitType", u.unitType);
    Str(w, "unitName", u.unitName);
    Str(w, "picurl", u.picurl);
    Str(w, "content", u.content);
    Str(w, "gradeName", u.gradeName);
    Str(w, "zipFile", u.zipFile);
    w.Key("isDel");
    w.Bool(u.isDel);
    Int(w, "isOpen", u.isOpen);
    w.EndObject();
  });
}

// The cartoon server checks its own signature: the query's token, terminal, time and UUID
// enciphered under the shared key. Pages count from 1.
FakeReply CartoonList(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  const std::string stamp = req.Param("timestamp");
  const std::string expected = req.Param("zavAccessToken") + "@" + req.Param("terminalType") + "@" +
                               req.Param("terminalVersion") + "@" + stamp + "@" + req.Param("uuid");
  // One refusal covers all the causes, so the reply does not tell which check failed. The stamp
  // must be 14 digits and the UUID 36 characters long; beyond that their content matters only
  // through the sign.
  if (req.Param("terminalType") != "3" || req.Param("terminalVersion") != "2.0" ||
      !req.HasParam("difficulty") || req.Param("machineId").empty() || stamp.size() != 14 ||
      !IsDecimal(stamp) || req.Param("uuid").size() != 36 ||
      svc.Decipher(req.Param("sign")) != expected || !IsDecimal(req.Param("page")) ||
      req.Param("page") == "0")
    return FakeReply::Json(R"({"code":401,"msg":"sign refused"})");
  const auto clips = store.Cartoons();
  const size_t size = static_cast<size_t>(store.PageSize());
  // Turns the request's count from 1 into an index from 0, so page "1" starts at the first clip.
  // That is why "0" is refused above: the unsigned subtraction would wrap round.
  const size_t page = std::stoul(req.Param("page")) - 1;
  // Rounds up as PagedReply does, with one page for an empty list. The division relies on the page
  // size being at least 1, which SetPageSize enforces.
  const size_t pages = clips.empty() ? 1 : (clips.size() + size - 1) / size;
  rapidjson::StringBuffer buf;
  Utf8Writer w(buf);
  w.StartObject();
  Int(w, "code", 0);
  w.Key("data");
  w.StartObject();
  Int(w, "totalPage", static_cast<int64_t>(pages));
  w.Key("dataList");
  w.StartArray();
  // As in PagedReply, an index beyond the last page writes nothing and the reply is still a
  // success with an empty dataList.
  for (size_t i = page * size; page < pages && i < clips.size() && i < (page + 1) * size; ++i) {
    const FakeCartoon& c = clips[i];
    w.StartObject();
    Int(w, "id", c.id);
    Int(w, "gradeId", c.gradeId);
    Int(w, "priority", c.priority);
    Int(w, "difficulty", c.difficulty);
    Str(w, "name", c.name);
    Str(w, "video", c.video);
    Str(w, "bgMusic", c.bgMusic);
    Str(w, "previewImg", c.previewImg);
    Str(w, "content", c.content);
    Str(w, "datFile", c.datFile);
    Str(w, "zipUrl", c.zipUrl);
    Int(w, "isDel", c.isDel);
    Int(w, "enable", c.enable);
    Int(w, "isNew", c.isNew);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  w.EndObject();
  return FakeReply::Json(buf.GetString());
}

// The counterpart of KnownSession for endpoints that identify the caller by user id; the
// comparison is again on the exact text.
bool KnownUser(const FakeService& svc, const std::string& user_id) {
  for (const auto& a : svc.Accounts())
    if (user_id == std::to_string(a.userId)) return true;
  return false;
}

FakeReply ConfigReply(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  if (req.Param("os") != "windows" || req.Param("terminalType") != "3" ||
      !KnownUser(svc, req.Param("userId")))
    return FakeReply::Json(R"([])");  // not an object: refused by the client
  const FakeConfig c = store.Config();
  rapidjson::StringBuffer buf;
  Utf8Writer w(buf);
  w.StartObject();
  // This is the one member sent enciphered: the id is turned into GBK first and then enciphered,
  // so the client must undo the two steps in the opposite order. The other texts below go out as
  // they are.
  Str(w, "xfSpeechEvaluationWindowsAppId", svc.Encipher(FakeUtf8ToGbk(c.appId)));
  w.Key("xfSpeechEvaluationForTaskEnable");
  w.Bool(c.taskEnable);
  w.Key("xfSpeechEvaluationForActivityEnable");
  w.Bool(c.activityEnable);
  w.Key("xfSpeechEvaluationForTrainingEnable");
  w.Bool(c.trainingEnable);
  w.Key("appEvaluationDebug");
  w.Bool(c.debug);
  Str(w, "stSecretKey", c.stSecretKey);
  Str(w, "stAppKey", c.stAppKey);
  // The five types are written together or not at all, so a seed can also produce a configuration
  // that lacks them.
  if (c.withEvalTypes) {
    Int(w, "evalTypeForCartoon", c.evalTypeForCartoon);
    Int(w, "evalTypeForActivity", c.evalTypeForActivity);
    Int(w, "evalTypeForTask", c.evalTypeForTask);
    Int(w, "evalTypeForTraining", c.evalTypeForTraining);
    Int(w, "evalTypeForSpecialEvent", c.evalTypeForSpecialEvent);
  }
  w.EndObject();
  return FakeReply::Json(buf.GetString());
}

// Checks the user id and not a session key, and returns the whole keyword list in one reply
// without paging. The three thresholds are written as JSON numbers, not as texts.
FakeReply KeyWordReply(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  if (!KnownUser(svc, req.Param("userId"))) return ResultRefusal("unknown user");
  rapidjson::StringBuffer buf;
  Utf8Writer w(buf);
  w.StartObject();
  w.Key("result");
  w.Bool(true);
  w.Key("resultList");
  w.StartArray();
  for (const auto& k : store.KeyWords()) {
    w.StartObject();
    Int(w, "kid", k.kid);
    Str(w, "keyType", k.keyType);
    Str(w, "word", k.word);
    w.Key("pvValue");
    w.Double(k.pvValue);
    w.Key("wvValue");
    w.Double(k.wvValue);
    w.Key("wcValue");
    w.Double(k.wcValue);
    Str(w, "formula", k.formula);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  return FakeReply::Json(buf.GetString());
}

FakeReply MenuReply(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  // The refusal is XML as well, so the client gets a document it can parse but which has no menu
  // element.
  if (!KnownUser(svc, req.Param("userId"))) return FakeReply::Text("<error/>");
  // The menu goes into a CDATA section, so its own markup needs no escaping. It must not contain
  // the sequence "]]>", which would end the section early.
  FakeReply r = FakeReply::Text("<?xml version=\"1.0\" encoding=\"UTF-8\"?><menu><![CDATA[" +
                                store.Menu() + "]]></menu>");
  r.contentType = "text/xml;charset=UTF-8";
  return r;
}

// One version record serves two endpoints whose replies differ in a single member. With force at 1
// the teacher form sends "forceUpdate":"1" as a text, the other sends "isForcibly":1 as a number.
FakeReply VersionReply(const FakeStore& store, const FakeRequest& req, bool teacher) {
  // The two parameters need only be present; their values are not looked at. The other form asks
  // for nothing.
  if (teacher && (!req.HasParam("cityId") || !req.HasParam("username")))
    return ResultRefusal("missing parameter");
  const FakeVersion v = store.Version();
  rapidjson::StringBuffer buf;
  Utf8Writer w(buf);
  w.StartObject();
  w.Key("result");
  w.Bool(true);
  Str(w, "versionNo", v.versionNo);
  Str(w, "remark", v.remark);
  Str(w, "updateUrl", v.updateUrl);
  if (teacher)
    Str(w, "forceUpdate", std::to_string(v.force));
  else
    Int(w, "isForcibly", v.force);
  w.EndObject();
  return FakeReply::Json(buf.GetString());
}

// The list is fixed and does not come from the store, so tests cannot seed it; only the session
// decides between the list and a refusal.
FakeReply Apply(const FakeService& svc, const FakeRequest& req) {
  if (!KnownSession(svc, req.Param("sessionKey"))) return ResultRefusal("session expired");
  return FakeReply::Json(R"({"result":true,"applyList":[{"id":1,"name":"口语"}]})");
}

FakeReply SpecialTrainingReply(const FakeStore& store, const FakeService& svc,
                               const FakeRequest& req) {
  if (!KnownUser(svc, req.Param("userId")) || !IsDecimal(req.Param("bookId")))
    return FakeReply::Json(R"({"code":1,"msg":"bad request"})");
  // The stored text is pasted in as the value of data, so it must be valid JSON. A book without a
  // seeded entry yields "[]", which makes the reply a success with an empty list.
  const std::string data = store.SpecialTraining(std::stoi(req.Param("bookId")));
  return FakeReply::Json("{\"code\": 0, \"data\": " + data + "}");
}

// Returns every stored notice at once, in the order they were added; there is no paging and no
// mark for those already read.
FakeReply NoticeList(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  if (!KnownSession(svc, req.Param("sessionKey"))) return ResultRefusal("session expired");
  rapidjson::StringBuffer buf;
  Utf8Writer w(buf);
  w.StartObject();
  w.Key("result");
  w.Bool(true);
  w.Key("noticeList");
  w.StartArray();
  for (const auto& n : store.Notices()) {
    w.StartObject();
    Int(w, "msgId", n.msgId);
    Str(w, "title", n.title);
    Str(w, "content", n.content);
    Int(w, "type", n.type);
    Str(w, "sendTime", n.sendTime);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  return FakeReply::Json(buf.GetString());
}

FakeReply ReadNotice(FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  if (!KnownSession(svc, req.Param("sessionKey"))) return ResultRefusal("session expired");
  if (!IsDecimal(req.Param("msgId"))) return ResultRefusal("bad msgId");
  // Reading is recorded as a submission with the single field msgId, where a test can find it
  // through Submissions(). The notice itself is left unchanged, and an id that matches no notice
  // is accepted too.
  store.AddSubmission({req.route, {{"msgId", req.Param("msgId")}}});
  return FakeReply::Json(R"({"result":true})");
}

FakeReply PointsValues(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  if (!KnownUser(svc, req.Param("userId")) || !IsDecimal(req.Param("actionType")))
    return FakeReply::Json(R"({"code":1,"msg":"bad request"})");
  const int action = std::stoi(req.Param("actionType"));
  std::set<int> wanted;
  // Ids are separated by '@', and a piece that is not a number is skipped, where StageList would
  // refuse the request. "4@x@7" therefore asks for 4 and 7.
  std::stringstream in(req.Param("relationIds"));
  for (std::string id; std::getline(in, id, '@');)
    if (IsDecimal(id)) wanted.insert(std::stoi(id));
  rapidjson::StringBuffer buf;
  Utf8Writer w(buf);
  w.StartObject();
  Int(w, "code", 0);
  w.Key("data");
  w.StartArray();
  for (const auto& p : store.Points()) {
    // The key of the map is the pair of action type and relation id. A pair without a stored value
    // is left out of the reply, so an empty data array is a normal answer.
    if (p.first.first != action || !wanted.count(p.first.second)) continue;
    w.StartObject();
    // Both ids are sent as texts although they are numbers in the store, while the value below is
    // a JSON number.
    Str(w, "actionType", std::to_string(p.first.first));
    Str(w, "relationId", std::to_string(p.first.second));
    w.Key("actionValue");
    w.Double(p.second);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  return FakeReply::Json(buf.GetString());
}

// The points record arrives enciphered (GBK inside); every member must be a text.
FakeReply SendPoints(FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  // The order is fixed: decipher first, then convert from GBK, because the JSON text was encoded
  // before it was enciphered.
  const std::string json = FakeGbkToUtf8(svc.Decipher(req.Param("data")));
  rapidjson::Document doc;
  // The iterative parser does not recurse, so deeply nested input cannot use up the call stack.
  doc.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
  if (doc.HasParseError() || !doc.IsObject()) return ResultRefusal("bad data");
  FakeSubmission s;
  s.route = req.route;
  // Each of the seven members must exist and be a JSON string; a number such as 5 where "5" is
  // expected refuses the whole record. Members beyond these are ignored and not kept.
  for (const char* key :
       {"sessionKey", "remark", "objId", "fraction", "action_value", "createTime", "type"}) {
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd() || !it->value.IsString()) return ResultRefusal("bad data");
    s.fields[key] = std::string(it->value.GetString(), it->value.GetStringLength());
  }
  // The session key travels inside the record, so it can be checked only after parsing; an
  // unreadable record is reported as bad data and never as an expired session.
  if (!KnownSession(svc, s.fields["sessionKey"])) return ResultRefusal("session expired");
  store.AddSubmission(std::move(s));
  return FakeReply::Json(R"({"result":true})");
}

// Accepts a text only if strtod uses it up entirely: "85.5" gives 85.5, while "85x" and "" set ok
// to false. The returned value means something only when ok is true.
double ToNumber(const std::string& text, bool* ok) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  *ok = !text.empty() && end && *end == '\0';
  return v;
}

// A submitted result joins the store's result list, as the service lists it back.
bool ResultFromFields(const std::map<std::string, std::string>& f, int obj_id, FakeResult* r) {
  bool ok_fraction = false;
  // at() throws for a missing field, so callers must have checked that the fields are present
  // before they come here.
  r->uuid = f.at("UUID");
  r->objId = obj_id;
  r->fraction = ToNumber(f.at("fraction"), &ok_fraction);
  // The integer fields are checked together before the first is converted, since stoi throws on
  // text without digits. Only state may be negative. On failure r is already partly filled, so the
  // caller must drop it.
  if (!ok_fraction || !IsDecimal(f.at("unitId")) || !IsDecimal(f.at("type")) ||
      !IsDecimal(f.at("actionType")) || !IsDecimal(f.at("state"), true) ||
      !IsDecimal(f.at("fileNo")))
    return false;
  r->unitId = std::stoi(f.at("unitId"));
  r->type = std::stoi(f.at("type"));
  r->actionType = std::stoi(f.at("actionType"));
  r->taskTime = f.at("taskTime");
  r->state = std::stoi(f.at("state"));
  return true;
}

// The posted form's field `name`, or "".
std::string FormField(const FakeRequest& req, const std::string& name) {
  // The first field of that name wins, and its bytes are returned as posted without the GBK
  // conversion; digits are the same in both encodings.
  for (const auto& p : FakeParseForm(req.body))
    if (p.first == name) return p.second;
  return "";
}

FakeReply SendResult(FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  // A unit the seed names is turned away once, as a busy service would.
  const std::string unit = req.method == "POST" ? FormField(req, "unitId") : "";
  // TakeRefusal stands last because it uses up the mark: a request with an unknown session or a
  // bad unit must not consume it. Fewer than 10 digits keeps the value within an int for stoi. If
  // unit 12 is marked, its first post gets "service busy" and a repeat goes on to the normal
  // checks.
  if (KnownSession(svc, req.Param("sessionKey")) && IsDecimal(unit) && unit.size() < 10 &&
      store.TakeRefusal(std::stoi(unit)))
    return ResultRefusal("service busy");
  // Filled by the check passed to AcceptForm, which parses the fields while validating them; it is
  // complete only if the form was accepted.
  FakeResult r;
  FakeReply reply =
      AcceptForm(store, svc, req,
                 {"objId", "unitId", "type", "actionType", "fraction", "UUID", "taskTime", "state",
                  "fileNo", "files"},
                 [&r](const FakeSubmission& s) {
                   // The digit test comes first so that stoi is not reached with text it would
                   // throw on. objId may be negative here, unlike in SendBatch.
                   return IsDecimal(s.fields.at("objId"), true) &&
                          ResultFromFields(s.fields, std::stoi(s.fields.at("objId")), &r);
                 });
  // Acceptance is recognised by comparing the body with the exact text AcceptForm returns. If that
  // text changes in one place only, posts would still be recorded as submissions but would no
  // longer appear in the result list.
  if (reply.body == R"({"result":true})") store.AddResult(r);
  return reply;
}

// Each item of the batch must carry its nine members as texts.
FakeReply SendBatch(FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  if (req.method != "POST") return ResultRefusal("POST only");
  if (!KnownSession(svc, req.Param("sessionKey"))) return ResultRefusal("session expired");
  // The objId comes with the request and applies to every item of the batch; the items do not
  // carry one.
  if (!IsDecimal(req.Param("objId"))) return ResultRefusal("bad objId");
  // Stays empty when the form has no data field. Empty text does not parse, so that case ends in
  // the "bad data" refusal below.
  std::string data;
  for (const auto& p : FakeParseForm(req.body))
    if (p.first == "data") data = FakeGbkToUtf8(p.second);
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseIterativeFlag>(data.c_str(), data.size());
  if (doc.HasParseError() || !doc.IsArray()) return ResultRefusal("bad data");
  // Items are gathered in local vectors first, so a refusal at the third item leaves nothing of
  // the first two in the store. An empty array passes and stores nothing.
  std::vector<FakeSubmission> items;
  std::vector<FakeResult> results;
  for (const auto& item : doc.GetArray()) {
    if (!item.IsObject()) return ResultRefusal("bad item");
    FakeSubmission s;
    s.route = req.route;
    s.fields["objId"] = req.Param("objId");
    for (const char* key : {"unitId", "type", "actionType", "fraction", "UUID", "taskTime", "state",
                            "fileNo", "files"}) {
      auto it = item.FindMember(key);
      if (it == item.MemberEnd() || !it->value.IsString()) return ResultRefusal("bad item");
      s.fields[key] = std::string(it->value.GetString(), it->value.GetStringLength());
    }
    FakeResult r;
    // Presence was established by the loop above, so the parser's at() calls cannot throw; it
    // rejects texts that are not numbers.
    if (!ResultFromFields(s.fields, std::stoi(req.Param("objId")), &r))
      return ResultRefusal("bad item");
    items.push_back(std::move(s));
    results.push_back(r);
  }
  // All or nothing, as the service stores a batch.
  for (auto& s : items) store.AddSubmission(std::move(s));
  // Every item ends up twice in the store: as a submission with its texts as sent, and as a parsed
  // result that ResultList will page out.
  for (const auto& r : results) store.AddResult(r);
  return FakeReply::Json(R"({"result":true})");
}

// The track's values are read as request parameters, not through the form parser, and the method
// is not checked. Each is converted from GBK as it is collected.
FakeReply SendSharedTrack(FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  if (!KnownSession(svc, req.Param("sessionKey"))) return ResultRefusal("session expired");
  FakeSubmission s;
  s.route = req.route;
  for (const char* key : {"unitId", "publicName", "publicType", "fraction", "taskTime", "file"}) {
    if (!req.HasParam(key)) return ResultRefusal(std::string("missing ") + key);
    s.fields[key] = FakeGbkToUtf8(req.Param(key));
  }
  bool ok = false;
  FakeSharedTrack t;
  t.fraction = ToNumber(s.fields["fraction"], &ok);
  if (!ok || !IsDecimal(s.fields["unitId"]) || !IsDecimal(s.fields["publicType"]))
    return ResultRefusal("bad track");
  // The request does not name the user; the owner of the session key becomes the owner of the
  // track.
  for (const auto& a : svc.Accounts())
    if (req.Param("sessionKey") == std::to_string(a.sessionKey))
      t.userId = static_cast<int64_t>(a.userId);
  t.unitId = std::stoi(s.fields["unitId"]);
  t.publicType = std::stoi(s.fields["publicType"]);
  t.publicName = s.fields["publicName"];
  t.mp3File = s.fields["file"];
  t.taskTime = s.fields["taskTime"];
  // The submission is moved away only now, after the track has copied its texts out of s.fields.
  // Moving it earlier would leave the lines above reading an emptied map.
  store.AddSubmission(std::move(s));
  store.AddSharedTrack(t);
  return FakeReply::Json(R"({"result":true})");
}

// Writes a paper nested in a test, with the same members as PaperList gives its entries, including
// the rule that a negative unitType is left out.
void WritePaper(Utf8Writer& w, const FakePaper& p) {
  w.StartObject();
  Int(w, "paperId", p.paperId);
  Str(w, "paperName", p.paperName);
  Str(w, "gradeName", p.gradeName);
  Str(w, "zipFile", p.zipFile);
  w.Key("isDel");
  w.Bool(p.isDel);
  if (p.unitType >= 0) Int(w, "unitType", p.unitType);
  Str(w, "content", p.content);
  w.EndObject();
}

// Pages the tasks from a snapshot. The units of a task are stored as JSON text and inserted
// unparsed, so the seed must supply a complete array.
FakeReply TaskList(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  const auto tasks = store.Tasks();
  return PagedReply(store, svc, req, "taskList", tasks.size(), [&](Utf8Writer& w, size_t i) {
    const FakeTask& t = tasks[i];
    w.StartObject();
    Int(w, "taskId", t.taskId);
    Str(w, "ftime", t.ftime);
    Str(w, "etime", t.etime);
    Str(w, "remark", t.remark);
    Str(w, "sendDat", t.sendDat);
    w.Key("unitList");
    w.RawValue(t.unitList.c_str(), t.unitList.size(), rapidjson::kArrayType);
    w.EndObject();
  });
}

// Remarks are paged on their own and tied to a task only by taskId; nothing checks that such a
// task exists in the store.
FakeReply TaskRemarkList(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  const auto remarks = store.TaskRemarks();
  return PagedReply(store, svc, req, "remarkList", remarks.size(), [&](Utf8Writer& w, size_t i) {
    w.StartObject();
    Int(w, "taskId", remarks[i].taskId);
    Str(w, "content", remarks[i].content);
    Str(w, "createTime", remarks[i].createTime);
    w.EndObject();
  });
}

// The tests are listed under the member "taskList", the same name TaskList uses, so only the route
// tells the two replies apart.
FakeReply TestList(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  const auto tests = store.Tests();
  return PagedReply(store, svc, req, "taskList", tests.size(), [&](Utf8Writer& w, size_t i) {
    const FakeTest& t = tests[i];
    w.StartObject();
    Int(w, "testId", t.testId);
    Str(w, "ftime", t.ftime);
    Str(w, "etime", t.etime);
    Str(w, "remark", t.remark);
    Str(w, "sendDat", t.sendDat);
    Int(w, "testLong", t.testLong);
    Int(w, "showResult", t.showResult);
    // A negative testType leaves the member out, so a test can offer an entry without it.
    if (t.testType >= 0) Int(w, "testType", t.testType);
    w.Key("paperList");
    w.StartArray();
    for (const auto& p : t.papers) WritePaper(w, p);
    w.EndArray();
    w.EndObject();
  });
}

// Lists seeded results together with those that arrived through SendResult and SendBatch, in the
// order they were stored.
FakeReply ResultList(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  const auto results = store.Results();
  return PagedReply(store, svc, req, "resultList", results.size(), [&](Utf8Writer& w, size_t i) {
    const FakeResult& r = results[i];
    w.StartObject();
    w.Key("UUID");
    // An empty UUID in the store becomes a JSON null, so a seed can show the client an entry that
    // has no identifier.
    if (r.uuid.empty())
      w.Null();
    else
      w.String(r.uuid.c_str(), static_cast<rapidjson::SizeType>(r.uuid.size()));
    Int(w, "objId", r.objId);
    Int(w, "unitId", r.unitId);
    Int(w, "type", r.type);
    Int(w, "actionType", r.actionType);
    w.Key("fraction");
    w.Double(r.fraction);
    Str(w, "taskTime", r.taskTime);
    if (r.state >= 0) Int(w, "state", r.state);
    w.EndObject();
  });
}

// Paper scores come five to a page, as the client asks.
FakeReply PaperScoreList(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  // The size is compared as text, so a missing pageSize is refused as well. The 5 handed to
  // PagedReply below overrides the store's page size: 12 scores make 3 pages whatever SetPageSize
  // was given.
  if (req.Param("pageSize") != "5") return ResultRefusal("bad pageSize");
  const auto scores = store.PaperScores();
  return PagedReply(
      store, svc, req, "resultList", scores.size(),
      [&](Utf8Writer& w, size_t i) {
        const FakePaperScore& s = scores[i];
        w.StartObject();
        Int(w, "testId", s.testId);
        Int(w, "paperId", s.paperId);
        w.Key("paperScore");
        w.Double(s.paperScore);
        Str(w, "partScore", s.partScore);
        Str(w, "reportContent", s.reportContent);
        Str(w, "resultContent", s.resultContent);
        Str(w, "createTime", s.createTime);
        w.EndObject();
      },
      5);
}

FakeReply SharedTrackList(const FakeStore& store, const FakeService& svc, const FakeRequest& req) {
  const auto tracks = store.SharedTracks();
  return PagedReply(store, svc, req, "resultList", tracks.size(), [&](Utf8Writer& w, size_t i) {
    const FakeSharedTrack& t = tracks[i];
    w.StartObject();
    Int(w, "userId", t.userId);
    Int(w, "unitId", t.unitId);
    Int(w, "publicType", t.publicType);
    w.Key("fraction");
    w.Double(t.fraction);
    // Three states are packed in one number: negative leaves the member out, 0 writes false and
    // anything above writes true.
    if (t.isDel >= 0) {
      w.Key("isDel");
      w.Bool(t.isDel != 0);
    }
    Str(w, "publicName", t.publicName);
    Str(w, "mp3File", t.mp3File);
    Str(w, "taskTime", t.taskTime);
    w.EndObject();
  });
}

}  // namespace

// This and the methods below share one pattern: each takes mutex_ for its whole body, so tests can
// seed while requests are served. The mutex is not recursive, so none of them may call another
// locking method of the store.
void FakeStore::AddPaperScore(const FakePaperScore& score) {
  std::lock_guard<std::mutex> lock(mutex_);
  paper_scores_.push_back(score);
}
// Returns a copy made under the lock, as the other list getters do. A caller can walk it without
// holding the lock, but will not see entries added afterwards.
std::vector<FakePaperScore> FakeStore::PaperScores() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paper_scores_;
}

void FakeStore::AddTask(const FakeTask& task) {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.push_back(task);
}
std::vector<FakeTask> FakeStore::Tasks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_;
}
void FakeStore::AddTaskRemark(const FakeTaskRemark& remark) {
  std::lock_guard<std::mutex> lock(mutex_);
  task_remarks_.push_back(remark);
}
std::vector<FakeTaskRemark> FakeStore::TaskRemarks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return task_remarks_;
}
void FakeStore::AddTest(const FakeTest& test) {
  std::lock_guard<std::mutex> lock(mutex_);
  tests_.push_back(test);
}
std::vector<FakeTest> FakeStore::Tests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tests_;
}

// Used both by tests for seeding and by the endpoints for accepted posts, so ResultList makes no
// difference between the two.
void FakeStore::AddResult(const FakeResult& result) {
  std::lock_guard<std::mutex> lock(mutex_);
  results_.push_back(result);
}
std::vector<FakeResult> FakeStore::Results() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return results_;
}
// Marks a unit so that its next valid post to SendResult is refused; SendBatch does not look at
// these marks.
void FakeStore::RefuseFirstResultOf(int unit_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  refused_units_.insert(unit_id);
}
// erase returns how many entries it removed, so the first call for a marked unit gives true and
// later ones false. Looking and removing happen under one lock, so two requests at the same time
// cannot both take the mark.
bool FakeStore::TakeRefusal(int unit_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  return refused_units_.erase(unit_id) > 0;
}
void FakeStore::AddSharedTrack(const FakeSharedTrack& track) {
  std::lock_guard<std::mutex> lock(mutex_);
  shared_tracks_.push_back(track);
}
std::vector<FakeSharedTrack> FakeStore::SharedTracks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shared_tracks_;
}

void FakeStore::AddNotice(const FakeNotice& notice) {
  std::lock_guard<std::mutex> lock(mutex_);
  notices_.push_back(notice);
}
std::vector<FakeNotice> FakeStore::Notices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return notices_;
}
// Setting the same pair again replaces the old value; it does not add to it.
void FakeStore::SetPoints(int action_type, int relation_id, double value) {
  std::lock_guard<std::mutex> lock(mutex_);
  points_[{action_type, relation_id}] = value;
}
std::map<std::pair<int, int>, double> FakeStore::Points() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return points_;
}

void FakeStore::SetConfig(const FakeConfig& config) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_ = config;
}
FakeConfig FakeStore::Config() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return config_;
}
void FakeStore::AddKeyWord(const FakeKeyWord& keyword) {
  std::lock_guard<std::mutex> lock(mutex_);
  keywords_.push_back(keyword);
}
std::vector<FakeKeyWord> FakeStore::KeyWords() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return keywords_;
}
void FakeStore::SetMenu(const std::string& menu) {
  std::lock_guard<std::mutex> lock(mutex_);
  menu_ = menu;
}
std::string FakeStore::Menu() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return menu_;
}
void FakeStore::SetVersion(const FakeVersion& version) {
  std::lock_guard<std::mutex> lock(mutex_);
  version_ = version;
}
FakeVersion FakeStore::Version() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return version_;
}
// data_json must be a complete JSON value, because SpecialTrainingReply pastes it into its answer
// unparsed.
void FakeStore::SetSpecialTraining(int book_id, const std::string& data_json) {
  std::lock_guard<std::mutex> lock(mutex_);
  special_training_[book_id] = data_json;
}
std::string FakeStore::SpecialTraining(int book_id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = special_training_.find(book_id);
  // An unknown book gives an empty array and not an empty text, which would break the JSON built
  // around it.
  return it == special_training_.end() ? "[]" : it->second;
}

void FakeStore::AddPaper(const FakePaper& paper) {
  std::lock_guard<std::mutex> lock(mutex_);
  papers_.push_back(paper);
}
std::vector<FakePaper> FakeStore::Papers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return papers_;
}
void FakeStore::AddPartUnit(const FakePartUnit& unit) {
  std::lock_guard<std::mutex> lock(mutex_);
  part_units_.push_back(unit);
}
std::vector<FakePartUnit> FakeStore::PartUnits() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return part_units_;
}
void FakeStore::AddCartoon(const FakeCartoon& cartoon) {
  std::lock_guard<std::mutex> lock(mutex_);
  cartoons_.push_back(cartoon);
}
std::vector<FakeCartoon> FakeStore::Cartoons() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cartoons_;
}

void FakeStore::AddBook(const FakeBook& book) {
  std::lock_guard<std::mutex> lock(mutex_);
  books_.push_back(book);
}
std::vector<FakeBook> FakeStore::Books() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return books_;
}
void FakeStore::SetPageSize(int size) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Zero and negative sizes become 1, because the paging code divides by this number.
  page_size_ = size < 1 ? 1 : size;
}
int FakeStore::PageSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return page_size_;
}
void FakeStore::SetStamp(const std::string& stamp) {
  std::lock_guard<std::mutex> lock(mutex_);
  stamp_ = stamp;
}
std::string FakeStore::Stamp() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A seeded stamp is returned unchanged, which gives tests a fixed value; only the marker
  // kStampNow asks for the clock.
  if (stamp_ != kStampNow) return stamp_;
  // As a real service stamps its lists: the local time of the answer.
  time_t now = time(nullptr);
  // localtime_r fills this local struct, where localtime would use a static buffer shared between
  // threads.
  std::tm local{};
  localtime_r(&now, &local);
  // The format yields 14 digits for a four-digit year, plus the closing zero byte, so 16
  // characters are enough.
  char text[16];
  strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  return text;
}

void FakeStore::AddActivity(const FakeActivity& activity) {
  std::lock_guard<std::mutex> lock(mutex_);
  activities_.push_back(activity);
}
void FakeStore::AddStage(const FakeStage& stage) {
  std::lock_guard<std::mutex> lock(mutex_);
  stages_.push_back(stage);
}
std::vector<FakeActivity> FakeStore::Activities() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return activities_;
}
std::vector<FakeStage> FakeStore::Stages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stages_;
}
// Lists the accepted posts of all endpoints in order of arrival; the route in each entry tells
// which endpoint took it.
std::vector<FakeSubmission> FakeStore::Submissions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return submissions_;
}
// Taken by value and moved in, so a caller that is done with its submission can hand it over
// without copying the field map.
void FakeStore::AddSubmission(FakeSubmission submission) {
  std::lock_guard<std::mutex> lock(mutex_);
  submissions_.push_back(std::move(submission));
}

// Registers a handler per route. The handlers hold a bare pointer to this store, so it must
// outlive any request the service may still answer. The last argument is false for the three
// contest lists, whose replies are written in ASCII, and true for the other routes registered
// here.
void FakeStore::Attach(FakeService& service) {
  service.Handle(
      "zavInterface/action/getActivityHome.do",
      [this](const FakeRequest& r, FakeService&) { return ActivityList(*this, r, false); }, false);
  service.Handle(
      "zavInterface/action/getActivityHistory.do",
      [this](const FakeRequest& r, FakeService&) { return ActivityList(*this, r, true); }, false);
  service.Handle(
      "zavInterface/action/getActivityListStage.do",
      [this](const FakeRequest& r, FakeService&) { return StageList(*this, r); }, false);
  // An activity result is kept as a submission only; it does not join the list that ResultList
  // serves.
  service.Handle(
      "index.do?action=sendActivityResult",
      [this](const FakeRequest& r, FakeService& svc) {
        return AcceptForm(
            *this, svc, r,
            {"objId", "unitId", "activityId", "stageId", "resGroupId", "resId", "type",
             "actionType", "fraction", "UUID", "taskTime", "state", "fileNo", "files"});
      },
      true);
  // Both routes answer with the same books; the handler makes no distinction between them.
  for (const char* route : {"index.do?action=booklist_new", "index.do?action=booklist_teacher"})
    service.Handle(
        route, [this](const FakeRequest& r, FakeService& svc) { return BookList(*this, svc, r); },
        true);
  service.Handle(
      "zavInterface/action/getExamQuestionExistBook.do",
      [this](const FakeRequest& r, FakeService&) { return ExerciseBooks(*this, r); }, true);
  service.Handle(
      "index.do?action=paperlist",
      [this](const FakeRequest& r, FakeService& svc) { return PaperList(*this, svc, r); }, true);
  service.Handle(
      "index.do?action=partlist",
      [this](const FakeRequest& r, FakeService& svc) { return PartList(*this, svc, r); }, true);
  service.Handle(
      "zavGate/api/data/cartoon/getCartoonList",
      [this](const FakeRequest& r, FakeService& svc) { return CartoonList(*this, svc, r); }, true);
  service.Handle(
      "zavInterface/config/getConfig.do",
      [this](const FakeRequest& r, FakeService& svc) { return ConfigReply(*this, svc, r); }, true);
  service.Handle(
      "index.do?action=getKeyWord",
      [this](const FakeRequest& r, FakeService& svc) { return KeyWordReply(*this, svc, r); }, true);
  service.Handle(
      "zavInterface/teacherAction/getPCMenu.do",
      [this](const FakeRequest& r, FakeService& svc) { return MenuReply(*this, svc, r); }, true);
  service.Handle(
      "zavInterface/teacherAction/getVersion.do",
      [this](const FakeRequest& r, FakeService&) { return VersionReply(*this, r, true); }, true);
  service.Handle(
      "index.do?action=getVersion",
      [this](const FakeRequest& r, FakeService&) { return VersionReply(*this, r, false); }, true);
  service.Handle(
      "zavIndex.do?action=getApply",
      [](const FakeRequest& r, FakeService& svc) { return Apply(svc, r); }, true);
  service.Handle(
      "zavInterface/data/getSpecialTrainingList.do",
      [this](const FakeRequest& r, FakeService& svc) {
        return SpecialTrainingReply(*this, svc, r);
      },
      true);
  service.Handle(
      "index.do?action=getNoticeList",
      [this](const FakeRequest& r, FakeService& svc) { return NoticeList(*this, svc, r); }, true);
  service.Handle(
      "index.do?action=readNotice",
      [this](const FakeRequest& r, FakeService& svc) { return ReadNotice(*this, svc, r); }, true);
  service.Handle(
      "zavInterface/data/getIntegrationValue.do",
      [this](const FakeRequest& r, FakeService& svc) { return PointsValues(*this, svc, r); }, true);
  service.Handle(
      "store.do?action=sendIntegration",
      [this](const FakeRequest& r, FakeService& svc) { return SendPoints(*this, svc, r); }, true);
  service.Handle(
      "index.do?action=sendResult",
      [this](const FakeRequest& r, FakeService& svc) { return SendResult(*this, svc, r); }, true);
  service.Handle(
      "index.do?action=sendBatchResult",
      [this](const FakeRequest& r, FakeService& svc) { return SendBatch(*this, svc, r); }, true);
  // A posted paper result is recorded as a submission but not as a paper score, so PaperScoreList
  // shows only what AddPaperScore put in.
  service.Handle(
      "index.do?action=sendPaperResult",
      [this](const FakeRequest& r, FakeService& svc) {
        return AcceptForm(
            *this, svc, r,
            {"paperId", "paperScore", "partScore", "reportContent", "resultContent", "testId"});
      },
      true);
  service.Handle(
      "index.do?action=sendSharedTrack",
      [this](const FakeRequest& r, FakeService& svc) { return SendSharedTrack(*this, svc, r); },
      true);
  service.Handle(
      "index.do?action=tasklist",
      [this](const FakeRequest& r, FakeService& svc) { return TaskList(*this, svc, r); }, true);
  service.Handle(
      "index.do?action=taskremark",
      [this](const FakeRequest& r, FakeService& svc) { return TaskRemarkList(*this, svc, r); },
      true);
  service.Handle(
      "index.do?action=testlist",
      [this](const FakeRequest& r, FakeService& svc) { return TestList(*this, svc, r); }, true);
  service.Handle(
      "index.do?action=resultlist",
      [this](const FakeRequest& r, FakeService& svc) { return ResultList(*this, svc, r); }, true);
  service.Handle(
      "index.do?action=getPaperResultList",
      [this](const FakeRequest& r, FakeService& svc) { return PaperScoreList(*this, svc, r); },
      true);
  service.Handle(
      "index.do?action=sharedTrackList",
      [this](const FakeRequest& r, FakeService& svc) { return SharedTrackList(*this, svc, r); },
      true);
  // The upload endpoint is registered by its own function, which gets the store as well, so its
  // lifetime matters there too.
  AttachFakeUploadEndpoint(service, *this);
}

}  // namespace zavtest
