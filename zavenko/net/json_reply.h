// The reply document of a JSON endpoint class and the checks every endpoint shares.
//
// The reply is parsed at most once: the first check or getter that needs it parses the
// request's reply text; a text that is not complete, valid JSON leaves the document empty,
// every check false and every getter at its default, and the next call tries again. The
// parser reads the whole text as one value, so a cut-off or padded reply never passes, and a
// number too large for a double is a parse error rather than a silent infinity. A text that
// nests too deep or holds a NUL does not parse either (ParseJsonText).
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

namespace zavenko {

class JsonReply {
 public:
  JsonReply();

  // The parsed root, or null when `text` does not parse. Parses only until it succeeds once.
  const rapidjson::Value* Root(const std::string& text);
  bool parsed() const { return parsed_; }

 private:
  rapidjson::Document doc_;
  bool parsed_ = false;
};

// "result" is the boolean true on an object root.
bool IsResultOk(const rapidjson::Value* root);
// "code" is the integer 0 on an object root.
bool IsCodeOk(const rapidjson::Value* root);

// Member getters with the defaults the endpoints answer: null/absent/other type gives the
// default. `object` may be null.
const rapidjson::Value* JsonMember(const rapidjson::Value* object, const char* key);
std::string JsonString(const rapidjson::Value* object, const char* key);
bool JsonIsString(const rapidjson::Value* object, const char* key);
// An integer member that fits in 32 bits; `fallback` otherwise.
int JsonInt(const rapidjson::Value* object, const char* key, int fallback);

}  // namespace zavenko
