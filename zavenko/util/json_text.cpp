// The document is built from the reader's events through a handler that counts depth, in
// one iterative pass: no step of it recurses on the text's nesting.
#include "zavenko/util/json_text.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstring>

namespace zavenko {
namespace {

using rapidjson::Document;
using rapidjson::SizeType;

bool HoldsNul(const char* s, SizeType n) { return std::memchr(s, '\0', n) != nullptr; }

// Forwards every event to the document's own handler; refuses the level past the limit.
class DepthLimitedHandler {
 public:
  explicit DepthLimitedHandler(Document& doc) : doc_(doc) {}

  bool Null() { return doc_.Null(); }
  bool Bool(bool b) { return doc_.Bool(b); }
  bool Int(int i) { return doc_.Int(i); }
  bool Uint(unsigned u) { return doc_.Uint(u); }
  bool Int64(int64_t i) { return doc_.Int64(i); }
  bool Uint64(uint64_t u) { return doc_.Uint64(u); }
  bool Double(double d) { return doc_.Double(d); }
  bool RawNumber(const char* s, SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
  // An escaped NUL ("\u0000") would come out as a NUL inside a text, which later code cuts
  // there: it is refused like a raw one.
  bool String(const char* s, SizeType n, bool copy) {
    return !HoldsNul(s, n) && doc_.String(s, n, copy);
  }
  bool Key(const char* s, SizeType n, bool copy) { return !HoldsNul(s, n) && doc_.Key(s, n, copy); }
  bool StartObject() { return Enter() && doc_.StartObject(); }
  bool EndObject(SizeType members) {
    --depth_;
    return doc_.EndObject(members);
  }
  bool StartArray() { return Enter() && doc_.StartArray(); }
  bool EndArray(SizeType elements) {
    --depth_;
    return doc_.EndArray(elements);
  }

 private:
  bool Enter() { return ++depth_ <= kJsonMaxDepth; }

  Document& doc_;
  int depth_ = 0;
};

// The generator Document::Populate runs; ok() tells whether the whole text was one value.
class LimitedParse {
 public:
  explicit LimitedParse(const std::string& text) : text_(text) {}
  bool operator()(Document& doc) {
    rapidjson::MemoryStream memory(text_.data(), text_.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(memory);
    DepthLimitedHandler handler(doc);
    rapidjson::Reader reader;
    ok_ = !reader.Parse<rapidjson::kParseIterativeFlag>(in, handler).IsError();
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  const std::string& text_;
  bool ok_ = false;
};

}  // namespace

bool ParseJsonText(const std::string& text, Document& doc) {
  doc.SetNull();
  if (text.find('\0') != std::string::npos) return false;
  LimitedParse parse(text);
  doc.Populate(parse);  // leaves the document null when the parse fails
  return parse.ok();
}

}  // namespace zavenko
