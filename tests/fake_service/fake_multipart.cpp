/*
 * Splits a multipart body into parts and records valid uploads in the store. HeaderParams takes
 * apart both the request's content type, for the boundary, and each part's disposition, for its
 * names. The upload handler parses the whole body, gathers the parts into one submission and
 * checks it; the store is touched only after the last check passes. The handler keeps a reference
 * to the store, which must therefore outlive its use by the service.
 */
#include "tests/fake_service/fake_multipart.h"

#include <cctype>

#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"

namespace zavtest {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  // Text of nothing but blanks gives an empty string; without this test substr would be called
  // with npos and throw.
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// "a; k=v; k2=\"v;2\"" -> the first item, then (lower-case key, unquoted value) pairs.
std::vector<std::pair<std::string, std::string>> HeaderParams(const std::string& value) {
  // The first pass only splits on semicolons outside quotes and keeps quotes and backslashes,
  // which the second pass needs for unquoting.
  std::vector<std::string> items;
  std::string cur;
  bool quoted = false;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // An escaped character is copied together with its backslash, so \" does not end the quoted
    // text.
    if (quoted && c == '\\' && i + 1 < value.size()) {
      cur += c;
      cur += value[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      items.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  items.push_back(cur);
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& raw : items) {
    const std::string item = Trimmed(raw);
    const size_t eq = item.find('=');
    if (eq == std::string::npos) {
      out.emplace_back(Lower(item), "");
      continue;
    }
    std::string v = Trimmed(item.substr(eq + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
      std::string unq;
      for (size_t i = 1; i + 1 < v.size(); ++i) {
        // Drops the backslash and keeps the character after it. The bound stops a backslash right
        // before the closing quote from pulling that quote into the value.
        if (v[i] == '\\' && i + 2 < v.size()) ++i;
        unq += v[i];
      }
      v = unq;
    }
    // Only the key is lower-cased. The value keeps its case, which matters for boundaries and file
    // names.
    out.emplace_back(Lower(Trimmed(item.substr(0, eq))), v);
  }
  return out;
}

// Fails on a line without a colon and when no form-data disposition is found, so an empty header
// block fails too. Other headers are ignored.
bool ParsePartHeaders(const std::string& head, FakeFormPart* part) {
  bool disposition = false;
  size_t start = 0;
  while (start < head.size()) {
    size_t end = head.find("\r\n", start);
    if (end == std::string::npos) end = head.size();
    const std::string line = head.substr(start, end - start);
    // After a last line without CRLF this lies beyond the end, which ends the loop.
    start = end + 2;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    const std::string key = Lower(Trimmed(line.substr(0, colon)));
    const std::string value = line.substr(colon + 1);
    if (key == "content-disposition") {
      auto params = HeaderParams(value);
      if (params.empty() || params[0].first != "form-data") return false;
      disposition = true;
      for (size_t i = 1; i < params.size(); ++i) {
        if (params[i].first == "name") part->name = params[i].second;
        if (params[i].first == "filename") {
          part->filename = params[i].second;
          part->hasFilename = true;
        }
      }
    } else if (key == "content-type") {
      part->contentType = Trimmed(value);
    }
  }
  return disposition;
}

FakeReply UploadRefusal(const std::string& why) {
  // `why` goes into the JSON unescaped, so it must hold no quotes, backslashes or control
  // characters.
  return FakeReply::Json("{\"result\":false,\"msg\":\"" + why + "\"}");
}

// The key arrives as text, so it is compared with the decimal form of each account's key. An empty
// key never matches.
bool KnownSession(const FakeService& svc, const std::string& key) {
  for (const auto& a : svc.Accounts())
    if (!key.empty() && key == std::to_string(a.sessionKey)) return true;
  return false;
}

}  // namespace

bool FakeParseMultipart(const std::string& content_type, const std::string& body,
                        std::vector<FakeFormPart>* parts) {
  // Parts are stored as they are read, so after a false result the vector may still hold those
  // before the break.
  parts->clear();
  auto params = HeaderParams(content_type);
  if (params.empty() || params[0].first != "multipart/form-data") return false;
  std::string boundary;
  for (size_t i = 1; i < params.size(); ++i)
    if (params[i].first == "boundary") boundary = params[i].second;
  if (boundary.empty()) return false;
  const std::string delim = "--" + boundary;
  // The body must open with the delimiter; a preamble before it is refused.
  if (body.compare(0, delim.size(), delim) != 0) return false;
  size_t pos = delim.size();
  // At the top of each round pos stands just past a delimiter. What follows decides: "--" ends the
  // body, CRLF starts a part, and anything else, such as a longer boundary, is refused.
  for (;;) {
    if (body.compare(pos, 2, "--") == 0) return true;  // the closing delimiter
    if (body.compare(pos, 2, "\r\n") != 0) return false;
    pos += 2;
    const size_t head_end = body.find("\r\n\r\n", pos);
    if (head_end == std::string::npos) return false;
    FakeFormPart part;
    if (!ParsePartHeaders(body.substr(pos, head_end - pos), &part)) return false;
    const size_t data = head_end + 4;
    // The CRLF before a delimiter belongs to the delimiter, so it is not part of the data, while a
    // line break the data itself ends with is kept.
    const size_t next = body.find("\r\n" + delim, data);
    if (next == std::string::npos) return false;
    part.data = body.substr(data, next - data);
    parts->push_back(std::move(part));
    pos = next + 2 + delim.size();
  }
}

void AttachFakeUploadEndpoint(FakeService& service, FakeStore& store) {
  service.Handle(
      "index.do?action=sendData",
      [&store](const FakeRequest& req, FakeService& svc) {
        if (req.method != "POST") return UploadRefusal("POST only");
        std::vector<FakeFormPart> parts;
        if (!FakeParseMultipart(req.Header("content-type"), req.body, &parts))
          return UploadRefusal("not a multipart form");
        FakeSubmission s;
        s.route = req.route;
        for (const FakeFormPart& p : parts) {
          // A repeated field name overwrites the earlier value.
          s.fields[p.name] = p.data;
          if (p.hasFilename) s.fields[p.name + ".filename"] = p.filename;
        }
        for (const char* key : {"userId", "UUID", "file", "file.filename", "submit"})
          if (!s.fields.count(key)) return UploadRefusal(std::string("missing ") + key);
        if (s.fields["submit"] != "OK") return UploadRefusal("bad submit");
        // "sessionKey" is not in the list above; when absent, the lookup yields an empty string,
        // which KnownSession refuses.
        if (!KnownSession(svc, s.fields["sessionKey"])) return UploadRefusal("session expired");
        store.AddSubmission(std::move(s));
        return FakeReply::Json(R"({"result":true})");
      },
      true);
}

}  // namespace zavtest
