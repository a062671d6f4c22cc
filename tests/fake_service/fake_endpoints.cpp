// The fake's endpoint table: one default handler per service endpoint, answering from the
// service's reply tables and the fake's state (accounts, clock, unit changes). Later endpoints
// join this table. Query values arrive as percent-encoded GBK and are compared in UTF-8.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <string>

#include "tests/fake_service/fake_codec.h"
#include "tests/fake_service/fake_service.h"

namespace zavtest {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is passed along, so a zero byte inside `value` does not cut it short.
void Str(JsonWriter& w, const char* key, const std::string& value) {
  w.Key(key);
  w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

FakeReply Refusal(const std::string& msg_utf8) {
  rapidjson::StringBuffer buf;
  JsonWriter w(buf);
  w.StartObject();
  w.Key("result");
  w.Bool(false);
  Str(w, "msg", msg_utf8);
  w.EndObject();
  return FakeReply::Json(buf.GetString());
}

// Checks the form only, not that the digits make a real date. Text that failed to decipher arrives
// empty and is refused by its length.
bool IsTimestamp14(const std::string& s) {
  if (s.size() != 14) return false;
  for (unsigned char c : s)
    if (!std::isdigit(c)) return false;
  return true;
}

// The enciphered "<machine>@<uuid>" proof, or a wrong one when the test asks for it.
void WriteCheckCode(JsonWriter& w, const FakeService& svc, const FakeRequest& req) {
  std::string mid = req.Param("MACHINEID"), uuid = req.Param("UUID");
  // Each case adds at most one member to the object the caller has open, so this must run between
  // StartObject and EndObject. kMissing leaves the member out altogether.
  switch (svc.CheckCode()) {
    case FakeCheckCode::kGood:
      Str(w, "checkCode", svc.Encipher(mid + "@" + uuid));
      break;
    case FakeCheckCode::kMissing:
      break;
    case FakeCheckCode::kOtherUuid:
      Str(w, "checkCode", svc.Encipher(mid + "@00000000-0000-0000-0000-000000000000"));
      break;
    case FakeCheckCode::kOtherMachine:
      Str(w, "checkCode", svc.Encipher("AAAAA-BBBBB-CCCCC-DDDDD-EEEEE-FFFFF-GGGGG-HHHHH@" + uuid));
      break;
    case FakeCheckCode::kExtraPart:
      Str(w, "checkCode", svc.Encipher(mid + "@" + uuid + "@x"));
      break;
    case FakeCheckCode::kNotHex:
      // Fifteen characters, some of them not hex digits, so both its length and its content rule
      // it out as cipher text.
      Str(w, "checkCode", "not-a-hex-text!");
      break;
    case FakeCheckCode::kNumber:
      // A number where text is expected, to exercise a reply whose member has the wrong type.
      w.Key("checkCode");
      w.Int(12345);
      break;
  }
}

FakeReply SignedIn(const FakeService& svc, const FakeRequest& req, const FakeAccount& a) {
  rapidjson::StringBuffer buf;
  JsonWriter w(buf);
  w.StartObject();
  w.Key("result");
  w.Bool(true);
  Str(w, "msg", "");
  WriteCheckCode(w, svc, req);
  w.Key("sessionKey");
  w.Uint64(a.sessionKey);
  // Left out when empty, while "userMsg" below is always present and merely empty. Both are turned
  // into GBK before enciphering; the plain members stay UTF-8.
  if (!a.ossInfo.empty()) Str(w, "oss_info", svc.Encipher(FakeUtf8ToGbk(a.ossInfo)));
  w.Key("user_info");
  w.StartObject();
  w.Key("userId");
  w.Uint64(a.userId);
  Str(w, "username", a.userName);
  Str(w, "userNames", a.userNames);
  Str(w, "pwd", a.password);
  Str(w, "picurl", a.picurl);
  Str(w, "gradeName", a.gradeName);
  Str(w, "area", a.area);
  Str(w, "className", a.className);
  Str(w, "cityId", a.cityId);
  Str(w, "orderType", a.orderType);
  Str(w, "userMsg", a.userMsg.empty() ? "" : svc.Encipher(FakeUtf8ToGbk(a.userMsg)));
  Str(w, "moduleList", a.moduleList);
  w.EndObject();
  w.EndObject();
  return FakeReply::Json(buf.GetString());
}

// The accounts behind one token of the second kind, for the client to pick from.
FakeReply AccountList(const FakeService& svc, const FakeRequest& req,
                      const std::vector<FakeAccount>& accounts) {
  // Unlike SignedIn, this reply carries no session key and no user details. Each password is
  // enciphered as GBK text, where SignedIn writes it as it is.
  rapidjson::StringBuffer buf;
  JsonWriter w(buf);
  w.StartObject();
  w.Key("result");
  w.Bool(true);
  Str(w, "msg", "");
  WriteCheckCode(w, svc, req);
  w.Key("userList");
  w.StartArray();
  for (const auto& a : accounts) {
    w.StartObject();
    Str(w, "username", a.userName);
    Str(w, "pwd", svc.Encipher(FakeUtf8ToGbk(a.password)));
    Str(w, "code", a.code);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  return FakeReply::Json(buf.GetString());
}

// Checks the common parameters first, then branches on the login type: "0" matches name and
// password, "1" and "2" match a token. Each failure is an ordinary JSON reply with "result" false
// and a message.
FakeReply SignIn(const FakeRequest& req, FakeService& svc) {
  const std::string login_type = req.Param("loginType");
  // The name and password must be present but may be empty, since a token login sends them empty.
  // The timestamp has to decipher to 14 digits.
  if (req.Param("MACHINEID").empty() || req.Param("UUID").size() != 36 ||
      req.Param("clientVer") != "20" || !IsTimestamp14(svc.Decipher(req.Param("TIMESTAMP"))) ||
      !req.HasParam("userName") || !req.HasParam("pwd"))
    return Refusal("请求参数错误");
  // The accounts are held in UTF-8, so the GBK values are converted before comparing. Bytes that
  // are not valid GBK become an empty string.
  const std::string name = FakeGbkToUtf8(req.Param("userName"));
  const std::string pwd = FakeGbkToUtf8(req.Param("pwd"));
  const std::string token = req.Param("token");
  auto accounts = svc.Accounts();
  if (login_type == "0") {
    for (const auto& a : accounts)
      if (a.userName == name && a.password == pwd) return SignedIn(svc, req, a);
    return Refusal("用户名或密码错误");
  }
  // A token login must leave both name and password empty; a token sent along with a name falls
  // through to the parameter refusal at the end.
  if ((login_type == "1" || login_type == "2") && !token.empty() && name.empty() && pwd.empty()) {
    std::vector<FakeAccount> matching;
    for (const auto& a : accounts)
      if (a.token == token) matching.push_back(a);
    if (matching.empty()) return Refusal("token无效");
    // Several accounts may share a token. Type "1" signs in the first of them, while type "2"
    // returns the list even when it holds a single account.
    if (login_type == "1") return SignedIn(svc, req, matching.front());
    return AccountList(svc, req, matching);
  }
  return Refusal("请求参数错误");
}

// The answer is plain text, "<md5 of hashcode>@<server time in ms>", so the caller can match it to
// the value it sent and read the clock.
FakeReply Ping(const FakeRequest& req, FakeService& svc) {
  return FakeReply::Text(FakeMd5Hex(req.Param("hashcode")) + "@" +
                         std::to_string(svc.ServerTimeMs()));
}

FakeReply ModifyUnitList(const FakeRequest&, FakeService& svc) {
  auto changes = svc.UnitChanges();
  rapidjson::StringBuffer buf;
  JsonWriter w(buf);
  w.StartObject();
  w.Key("result");
  w.Bool(true);
  Str(w, "timestamp", changes.first);
  w.Key("updateList");
  w.StartArray();
  // Each changed unit becomes an object with just its id, under the time stamp that came with the
  // same set of changes.
  for (int id : changes.second) {
    w.StartObject();
    w.Key("unitId");
    w.Int(id);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  return FakeReply::Json(buf.GetString());
}

}  // namespace

// The handler keeps its own copies of the pages, member name and stamp, so the caller's values
// need not outlive this call.
void FakeService::SetPagedList(const std::string& route, const std::string& member,
                               std::vector<std::vector<std::string>> pages,
                               const std::string& stamp) {
  Handle(
      route,
      [member, pages, stamp](const FakeRequest& req, FakeService&) {
        const std::string n = req.Param("pageNum");
        // Starts out of range, so a missing or malformed page number gives an empty list. Pages
        // count from 0: with three pages, "0" to "2" have items and "3" has none.
        size_t page = pages.size();
        // At most eight digits and nothing else, which keeps std::stoul from throwing on bad or
        // oversized text.
        if (!n.empty() && n.size() < 9 && n.find_first_not_of("0123456789") == std::string::npos)
          page = std::stoul(n);
        rapidjson::StringBuffer buf;
        JsonWriter w(buf);
        w.StartObject();
        w.Key("result");
        w.Bool(true);
        w.Key("totalPage");
        w.Int(static_cast<int>(pages.size()));
        Str(w, "timestamp", stamp);
        w.Key(member.c_str());
        w.StartArray();
        // Items are written raw, without parsing or escaping, so each must already be one complete
        // JSON object or the whole reply is malformed.
        if (page < pages.size())
          for (const auto& item : pages[page])
            w.RawValue(item.c_str(), item.size(), rapidjson::kObjectType);
        w.EndArray();
        w.EndObject();
        return FakeReply::Json(buf.GetString());
      },
      true);
}

// Both login routes share SignIn, so it cannot tell a student's login from a teacher's by its
// handler alone.
void RegisterFakeEndpoints(FakeService& service) {
  struct Entry {
    const char* route;
    FakeHandler handler;
    bool needs_proof;
  };
  const Entry table[] = {
      {"index.do?action=checkUserLogin", SignIn, true},
      {"index.do?action=checkTeacherLogin", SignIn, true},
      {"index.do?action=ping", Ping, true},
      {"index.do?action=modifyUnitList", ModifyUnitList, true},
  };
  for (const auto& e : table) service.Handle(e.route, e.handler, e.needs_proof);
}

}  // namespace zavtest
