// Evaluation of a template (read and scanned through template_cache.h). The final text is
// evaluated in one walk over its tags: each block is decided where it stands and its text copied
// straight to the output, so the work grows with the template plus its output. Values
// reach the output as they are (escaped when asked) and are never searched for tags.
#include "zavenko/tmpl/template.h"

#include <utility>
#include <vector>

#include "zavenko/tmpl/template_cache.h"
#include "zavenko/tmpl/template_escape.h"
#include "zavenko/tmpl/template_scan.h"

namespace zavenko {
namespace tmpl {

namespace {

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

// `hint` is where the tag found its cell in the row before: rows a page fills alike hold
// their cells in one order.
Found Lookup(const Scope& start, const std::string& name, size_t& hint) {
  Found found;
  for (const Scope* scope = &start; scope; scope = scope->parent) {
    if (scope->row) {
      if (LoopCounter(name, *scope, found.ownText)) {
        found.kind = Found::kText;
        return found;
      }
      const VarSet::value_type* cell = scope->row->findNear(name, hint);
      if (!cell) continue;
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
  Evaluator(const ParsedTemplate& parsed, std::string& out)
      : text_(parsed.text),
        tags_(parsed.scanned.tags),
        blocks_(parsed.scanned.blocks),
        block_at_(parsed.blockAt),
        hints_(parsed.scanned.tags.size(), 0),
        out_(out) {}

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
        const Found found = Lookup(scope, open.name, hints_[i]);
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
    bool value = IsTrue(Lookup(scope, open.name, hints_[block.open]));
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
    const Found found = Lookup(scope, open.name, hints_[block.open]);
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
      VarSet row = VarSet::OneCell(std::string(), found.Text());
      emit_rows(&row, &row + 1, 1);
    }
  }

  const std::string& text_;
  const std::vector<Tag>& tags_;
  const std::vector<Block>& blocks_;
  const std::vector<size_t>& block_at_;  // tag index -> the block it opens
  std::vector<size_t> hints_;            // tag index -> where its name stood in the last row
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
  const std::shared_ptr<const ParsedTemplate> kept = LoadParsedTemplate(path_);
  const ParsedTemplate& parsed = *kept;

  // Room for the text and every scalar's value at once; loops make room for their rows.
  size_t expected = parsed.text.size();
  for (const auto& variable : variables_) {
    if (variable.second.rows.size() == 1) {
      for (const auto& cell : variable.second.rows.front()) expected += cell.second.text.size();
    }
  }
  std::string out;
  out.reserve(expected);
  Scope top;
  top.table = &variables_;
  Evaluator(parsed, out).Emit(0, parsed.text.size(), 0, parsed.scanned.tags.size(), top);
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
