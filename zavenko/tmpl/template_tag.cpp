// The tag parser. It walks the tag's tokens once, remembering the previous token, so that
// "NAME=X", "ESCAPE=HTML" and a bare last word all land where they belong.
#include "zavenko/tmpl/template_tag.h"

#include "zavenko/tmpl/template_value.h"

namespace zavenko {
namespace tmpl {

namespace {

struct WordEntry {
  const char* word;  // with its prefix, as written in tags
  TagWord tag_word;
};

constexpr WordEntry kWords[] = {
    {"TMPL_VAR", TagWord::kVar},       {"TMPL_LOOP", TagWord::kLoop},
    {"TMPL_IF", TagWord::kIf},         {"TMPL_ELSE", TagWord::kElse},
    {"TMPL_UNLESS", TagWord::kUnless}, {"TMPL_INCLUDE", TagWord::kInclude},
};

TagWord WordOf(std::string_view token) {
  // Most tokens are names and values: reject them before comparing words.
  if (token.size() < 7 || token.compare(0, 5, "TMPL_") != 0) return TagWord::kNone;
  for (const WordEntry& entry : kWords) {
    if (token == entry.word) return entry.tag_word;
  }
  return TagWord::kNone;
}

// Words that qualify a tag rather than name it ("NAME" is deliberately not among them).
bool IsAttributeWord(const std::string& token) {
  return token == "ESCAPE" || token == "ESC" || token == "HTML" || token == "JS" ||
         token == "JAVASCRIPT" || token == "URL" || token == "XML";
}

bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool EndsWord(char c) {
  return c == '>' || c == '=' || c == '\'' || c == '"' || c == ' ' || c == '\t' || c == '\r' ||
         c == '\n';
}

// Position of the first character from `from` that ends a word; npos when none does.
size_t FindWordEnd(std::string_view text, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (EndsWord(text[i])) return i;
  }
  return std::string_view::npos;
}

}  // namespace

BlockType BlockTypeOf(TagWord word) {
  switch (word) {
    case TagWord::kVar:
      return BlockType::kVar;
    case TagWord::kLoop:
      return BlockType::kLoop;
    case TagWord::kIf:
    case TagWord::kElse:
    case TagWord::kUnless:
      return BlockType::kIf;
    case TagWord::kInclude:
      return BlockType::kInclude;
    case TagWord::kNone:
      break;
  }
  return BlockType::kNone;
}

bool NeedsClose(TagWord word) {
  return word == TagWord::kLoop || word == TagWord::kIf || word == TagWord::kUnless;
}

const char* TagWordText(TagWord word) {
  for (const WordEntry& entry : kWords) {
    if (entry.tag_word == word) return entry.word + 5;
  }
  return "";
}

Tag ParseTag(std::string_view raw) {
  std::string stripped;
  std::string_view text = raw;
  if (raw.find_first_of("\t\r\n") != std::string_view::npos) {
    stripped.reserve(raw.size());
    for (char c : raw) {
      if (c != '\t' && c != '\r' && c != '\n') stripped += c;
    }
    text = stripped;
  }
  const size_t close = text.empty() ? 0 : text.size() - 1;

  TagWord word = TagWord::kNone;
  std::string previous;  // the token before the current one ("/" after a slash)
  std::string name;
  std::string escape_word;
  bool closing = false;

  size_t i = 1;
  while (i < close) {
    const char c = text[i];
    if (c == ' ' || c == '=') {
      ++i;
      continue;
    }
    if (c == '/') {
      previous += '/';
      closing = true;
      ++i;
      continue;
    }
    size_t stop;
    if (IsWordStart(c)) {
      stop = FindWordEnd(text, i + 1);
    } else if (c == '"' || c == '\'') {
      stop = text.find(c, i + 1);
    } else {
      throw TagParseError("Could not parse tag");
    }
    if (stop == std::string_view::npos) throw TagParseError("Could not parse tag");

    std::string token(text.substr(i, stop - i));
    if (token[0] == '"' || token[0] == '\'') token.erase(0, 1);
    while (!token.empty() && token.back() == ' ') token.pop_back();
    if (token.empty()) throw TagParseError("Empty token");
    if (word != TagWord::kInclude) token = UpperName(token);

    const TagWord token_word = WordOf(token);
    if (token_word != TagWord::kNone) word = token_word;
    if (!previous.empty()) {
      const TagWord previous_word = WordOf(previous);
      if (previous_word != TagWord::kNone) {
        word = previous_word;
        if (!IsAttributeWord(token)) name = token;
      }
      if (previous == "ESCAPE" || previous == "ESC") escape_word = token;
      if (previous == "NAME") name = token;
      if (previous == "/") {
        if (token_word == TagWord::kNone) throw TagParseError("Improper tag termination");
        word = token_word;
        break;  // whatever follows the word of a closing tag is ignored
      }
    }
    previous = token;
    i = stop + 1;
  }

  // The last token names the tag when nothing else did, so "<TMPL_VAR ESCAPE=HTML X>" works.
  if (name.empty() && previous != "/" && word != TagWord::kElse) name = previous;

  Tag tag;
  tag.word = word;
  tag.name = name;
  tag.closing = closing;
  tag.isElse = !closing && word != TagWord::kNone && name.empty();
  if (!escape_word.empty()) {
    if (escape_word == "JS" || escape_word == "JAVASCRIPT") {
      tag.escape = EscapeModeJs;
    } else if (escape_word == "HTML" || escape_word == "XML") {
      tag.escape = EscapeModeHtml;
    } else if (escape_word == "URL") {
      tag.escape = EscapeModeUrl;
    } else {
      throw TagParseError("Escape mode '" + escape_word + "' is not supported");
    }
  }
  return tag;
}

}  // namespace tmpl
}  // namespace zavenko
