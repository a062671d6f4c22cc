// Reading, include expansion and evaluation of a template. The final text is evaluated in
// one walk over its tags: each block is decided where it stands and its text copied
// straight to the output, so the work grows with the template plus its output. Values
// reach the output as they are (escaped when asked) and are never searched for tags.
#include "zavenko/tmpl/template.h"

#include <stdio.h>

#include <utility>
#include <vector>

#include "platform/unique_file.h"
#include "zavenko/tmpl/template_escape.h"
#include "zavenko/tmpl/template_scan.h"

namespace zavenko {
namespace tmpl {

namespace {

enum class ReadResult { kRead, kCannotOpen, kTooLarge };

// Reads at most `limit` bytes; a longer file (or a device that never ends) is kTooLarge.
// A "\" in a template's path or include name is a folder separator.
ReadResult ReadWholeFile(std::string path, size_t limit, std::string& out) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  platform::UniqueFile file(fopen(path.c_str(), "rb"));
  if (!file) return ReadResult::kCannotOpen;
  out.clear();
  constexpr size_t kChunk = 65536;
  size_t size = 0;
  for (;;) {
    if (size > limit) return ReadResult::kTooLarge;
    out.resize(size + kChunk);
    const size_t n = fread(&out[size], 1, kChunk, file.get());
    size += n;
    if (n < kChunk) break;
  }
  if (size > limit) return ReadResult::kTooLarge;
  out.resize(size);
  return ferror(file.get()) ? ReadResult::kCannotOpen : ReadResult::kRead;
}

// The template's own folder, up to and including its last "\" or "/".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Expands include tags sweep by sweep (an include inside an included file is expanded by
// the next sweep, relative to the top template's folder) and answers the tags and blocks
// of the final text.
ScannedText ReadAndExpand(const std::string& path, std::string& contents) {
  const ReadResult top = ReadWholeFile(path, kMaxExpandedSize, contents);
  if (top == ReadResult::kCannotOpen) throw runtime_ex("Could not open template file", path);
  if (top == ReadResult::kTooLarge) throw runtime_ex("Template too large", path);
  const std::string folder = FolderOf(path);
  size_t includes_read = 0;
  for (int depth = 0;; ++depth) {
    ScannedText scanned = ScanTemplate(contents, path);
    std::vector<const Tag*> includes;
    for (const Block& block : scanned.blocks) {
      if (block.type == BlockType::kInclude) includes.push_back(&scanned.tags[block.open]);
    }
    if (includes.empty()) return scanned;
    if (depth == kMaxIncludeDepth) throw runtime_ex("Includes nested too deeply", path);
    includes_read += includes.size();
    if (includes_read > static_cast<size_t>(kMaxIncludes))
      throw runtime_ex("Too many includes", path);

    std::string expanded;
    expanded.reserve(contents.size());
    std::string included;
    size_t copied = 0;
    for (const Tag* tag : includes) {
      const std::string file =
          tag->name.find('\\') == std::string::npos ? folder + tag->name : tag->name;
      expanded.append(contents, copied, tag->start - copied);
      copied = tag->end + 1;
      // What the text will hold at least once this file is in: what is written so far and
      // the rest of the current text.
      const size_t fixed = expanded.size() + (contents.size() - copied);
      const size_t room = fixed < kMaxExpandedSize ? kMaxExpandedSize - fixed : 0;
      const ReadResult read = ReadWholeFile(file, room, included);
      if (read == ReadResult::kCannotOpen)
        throw runtime_ex("Could not open file for reading", path);
      if (read == ReadResult::kTooLarge) throw runtime_ex("Template too large", path);
      expanded += included;
    }
    expanded.append(contents, copied, std::string::npos);
    contents = std::move(expanded);
  }
}

// What a name stands for in a scope: nothing, a variable's rows (a loop or a scalar), or
// a plain text (a row's cell or a loop counter).
struct Found {
  enum Kind { kMissing, kRows, kText } kind = kMissing;
  const Loop* rows = nullptr;
  const std::string* text = nullptr;
  std::string ownText;  // the text of a loop counter

  const std::string& Text() const { return text ? *text : ownText; }
};

// The scope of a loop row sees its cells and counters first, then everything the
// enclosing scope sees; the top scope is the template's variable table. Rows are looked up
// in place rather than copied.
struct Scope {
  const Scope* parent = nullptr;
  const std::map<std::string, Variable>* table = nullptr;
  const VarSet* row = nullptr;
  size_t index = 0;  // from 1
  size_t total = 0;
};

bool LoopCounter(const std::string& name, const Scope& scope, std::string& text) {
  if (name.size() < 6 || name[0] != '_' || name[1] != '_') return false;
  const size_t i = scope.index;
  const size_t n = scope.total;
  auto flag = [&text](bool on) { text = on ? "1" : "0"; };
  if (name == "__FIRST__") {
    flag(i == 1);
  } else if (name == "__LAST__") {
    flag(i == n);
  } else if (name == "__COUNT__" || name == "__COUNTER__") {
    text = NumberText(static_cast<unsigned long long>(i));
  } else if (name == "__TOTAL__") {
    text = NumberText(static_cast<unsigned long long>(n));
  } else if (name == "__ODD__") {
    flag(i % 2 == 1);
  } else if (name == "__EVEN__") {
    flag(i % 2 == 0);
  } else if (name == "__INNER__") {
    flag(i != 1 && i != n);
  } else {
    return false;
  }
  return true;
}

Found Lookup(const Scope& start, const std::string& name) {
  Found found;
  for (const Scope* scope = &start; scope; scope = scope->parent) {
    if (scope->row) {
      if (LoopCounter(name, *scope, found.ownText)) {
        found.kind = Found::kText;
        return found;
      }
      auto cell = scope->row->find(name);
      if (cell == scope->row->end()) continue;
      // A cell with a nested loop and no text is that loop; otherwise it is its text.
      if (cell->second.text.empty() && cell->second.loop) {
        found.kind = Found::kRows;
        found.rows = cell->second.loop.get();
      } else {
        found.kind = Found::kText;
        found.text = &cell->second.text;
      }
      return found;
    }
    auto variable = scope->table->find(name);
    if (variable != scope->table->end()) {
      found.kind = Found::kRows;
      found.rows = &variable->second.rows;
      return found;
    }
  }
  return found;
}

const std::string& RowsText(const Loop& rows) {
  static const std::string kEmpty;
  if (rows.empty()) return kEmpty;
  auto cell = rows.front().find(std::string());
  return cell == rows.front().end() ? kEmpty : cell->second.text;
}

bool RowsAreScalar(const Loop& rows) {
  return rows.empty() || (rows.size() == 1 && rows.front().count(std::string()) == 1);
}

// Blank, "0", "0.0" and the like are false for a scalar; any other digit or letter, or a
// second full stop, makes it true. A loop is true unless it has no rows.
bool TextIsTrue(const std::string& text, bool scalar) {
  if (scalar && text.empty()) return false;
  size_t first = 0;
  size_t last = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  bool seen_stop = false;
  for (size_t i = first; i < last; ++i) {
    const char c = text[i];
    if (c == '.') {
      if (seen_stop) return true;
      seen_stop = true;
    } else if (c != '0') {
      return true;
    }
  }
  return !scalar;
}

bool IsTrue(const Found& found) {
  switch (found.kind) {
    case Found::kMissing:
      return false;
    case Found::kText:
      return TextIsTrue(found.Text(), true);
    case Found::kRows:
      return TextIsTrue(RowsText(*found.rows), RowsAreScalar(*found.rows));
  }
  return false;
}

class Evaluator {
 public:
  Evaluator(const std::string& text, const ScannedText& scanned, std::string& out)
      : text_(text), tags_(scanned.tags), blocks_(scanned.blocks), out_(out) {
    block_at_.assign(tags_.size(), kNoTag);
    for (size_t b = 0; b < blocks_.size(); ++b) block_at_[blocks_[b].open] = b;
  }

  // Writes text[from, to) with the tags first_tag..last_tag (those inside that stretch)
  // evaluated in `scope`.
  void Emit(size_t from, size_t to, size_t first_tag, size_t last_tag, const Scope& scope) {
    size_t copied = from;
    size_t i = first_tag;
    while (i < last_tag) {
      const size_t b = block_at_[i];
      if (b == kNoTag) {
        ++i;  // an ELSE standing in a loop: literal text of the body
        continue;
      }
      const Block& block = blocks_[b];
      const Tag& open = tags_[i];
      out_.append(text_, copied, open.start - copied);
      if (block.type == BlockType::kVar) {
        const Found found = Lookup(scope, open.name);
        if (found.kind == Found::kText) {
          AppendEscaped(out_, found.Text(), open.escape);
        } else if (found.kind == Found::kRows) {
          AppendEscaped(out_, RowsText(*found.rows), open.escape);
        }
        copied = open.end + 1;
        ++i;
        continue;
      }
      const Tag& close = tags_[block.close];
      if (block.type == BlockType::kIf) {
        EmitCondition(block, scope);
      } else {
        EmitLoop(block, scope);
      }
      copied = close.end + 1;
      i = block.close + 1;
    }
    out_.append(text_, copied, to - copied);
  }

 private:
  void EmitCondition(const Block& block, const Scope& scope) {
    const Tag& open = tags_[block.open];
    bool value = IsTrue(Lookup(scope, open.name));
    if (open.word == TagWord::kUnless) value = !value;
    const Tag& close = tags_[block.close];
    if (block.elseTag == kNoTag) {
      if (value) Emit(open.end + 1, close.start, block.open + 1, block.close, scope);
      return;
    }
    const Tag& other = tags_[block.elseTag];
    if (value) {
      Emit(open.end + 1, other.start, block.open + 1, block.elseTag, scope);
    } else {
      Emit(other.end + 1, close.start, block.elseTag + 1, block.close, scope);
    }
  }

  void EmitLoop(const Block& block, const Scope& scope) {
    const Tag& open = tags_[block.open];
    const Tag& close = tags_[block.close];
    const Found found = Lookup(scope, open.name);
    auto emit_rows = [&](auto begin, auto end, size_t total) {
      // Room for every row's markup at once, so a long list is not copied again and again
      // as the text grows (the cells' texts may still ask for one more step).
      out_.reserve(out_.size() + (close.start - open.end) * total);
      size_t index = 0;
      for (auto row = begin; row != end; ++row) {
        Scope inner;
        inner.parent = &scope;
        inner.row = &*row;
        inner.index = ++index;
        inner.total = total;
        Emit(open.end + 1, close.start, block.open + 1, block.close, inner);
        out_ += '\n';
      }
    };
    if (found.kind == Found::kRows) {
      emit_rows(found.rows->begin(), found.rows->end(), found.rows->size());
    } else if (found.kind == Found::kText) {
      // A plain text loops once, over a row whose only cell is that text under "".
      VarSet row;
      row.emplace(std::string(), Value()).first->second.text = found.Text();
      emit_rows(&row, &row + 1, 1);
    }
  }

  const std::string& text_;
  const std::vector<Tag>& tags_;
  const std::vector<Block>& blocks_;
  std::vector<size_t> block_at_;  // tag index -> the block it opens
  std::string& out_;
};

}  // namespace

Template::Template(const std::string& path) {
  if (path.empty()) throw "Template file name not specified";
  path_ = path;
}

Template::~Template() = default;

Variable& Template::operator[](const std::string& name) {
  const std::string key = UpperName(name);
  Variable& variable = variables_[key];
  variable = Variable(key);
  return variable;
}

const std::string& Template::process() {
  output_.clear();
  std::string contents;
  const ScannedText scanned = ReadAndExpand(path_, contents);
  CheckEveryTagInBlock(contents, scanned, path_);
  contents_ = std::move(contents);

  std::string out;
  out.reserve(contents_.size());
  Scope top;
  top.table = &variables_;
  Evaluator(contents_, scanned, out).Emit(0, contents_.size(), 0, scanned.tags.size(), top);
  output_ = std::move(out);
  return output_;
}

std::string Template::takeOutput() {
  std::string out;
  out.swap(output_);
  return out;
}

}  // namespace tmpl
}  // namespace zavenko
