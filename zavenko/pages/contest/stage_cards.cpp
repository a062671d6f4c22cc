// The current stage list's cards (stage_cards.h). The markup is the card the page showed when
// it was a template loop, byte for byte: each card opens and closes with a blank line, and
// the picture's lines are those of "contest_stage_picture.inc", which the stage details still
// include. Room for a whole card is made before it is written, and its pieces are then copied
// in without a check for each: a card is some forty pieces.
#include "zavenko/pages/contest/stage_cards.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "zavenko/tmpl/template_escape.h"

namespace zavenko {
namespace contest {

namespace {

// The most bytes one character of a text takes escaped ("&quot;").
constexpr size_t kMostPerEscapedByte = 6;
// The most bytes a card's markup takes besides its texts and numbers, with room to spare.
constexpr size_t kMostFixedBytes = 1024;
constexpr size_t kMostNumberBytes = 11;  // "-2147483648"
// A block takes some sixty cards of a usual size.
constexpr size_t kBlockBytes = 64 * 1024;

const char kJoinButton[] = "<button class=\"btn primary join\" type=\"button\">报名参加</button>";
const char kCardEnd[] = "\n      </div>\n    </div>\n\n";

// Writes into room made before.
class Writer {
 public:
  explicit Writer(char* at) : at_(at) {}
  template <size_t N>
  void Put(const char (&literal)[N]) {
    std::memcpy(at_, literal, N - 1);
    at_ += N - 1;
  }
  void Put(std::string_view bytes) {
    std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
  }
  void Flag(bool on) { *at_++ = on ? '1' : '0'; }
  void Number(int32_t number) {
    at_ = std::to_chars(at_, at_ + kMostNumberBytes, number).ptr;
  }
  char* at() const { return at_; }

 private:
  char* at_;
};

}  // namespace

char* StageCards::Room(size_t most) {
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < most) {
    Block block;
    block.size = std::max(kBlockBytes, most);
    block.bytes.reset(new char[block.size]);
    blocks_.push_back(std::move(block));
  }
  return blocks_.back().bytes.get() + blocks_.back().used;
}

const std::string& StageCards::Escaped::Of(std::string_view text) {
  if (shared_) {
    if (made_ && text == text_) return escaped_;
    text_.assign(text.data(), text.size());
    made_ = true;
  }
  escaped_.clear();
  tmpl::AppendEscaped(escaped_, text, tmpl::EscapeModeHtml);
  return escaped_;
}

size_t StageCards::Add(const Stage& s, bool in_city) {
  const page_kit::CachedPicture& picture = *s.picture;
  const std::string_view address = picture.has_pic ? picture.local : picture.web;
  // Each text escaped once for its two places.
  const std::string& name = name_.Of(s.name);
  const std::string& organizer = organizer_.Of(s.organizer);
  const std::string& status_desc = status_desc_.Of(s.status_desc);
  const std::string& source = source_.Of(address);
  const std::string& from = from_.Of(s.from);
  const std::string& to = to_.Of(s.to);
  const size_t most = kMostFixedBytes + 5 * kMostNumberBytes + 2 * name.size() +
                      2 * organizer.size() + 2 * status_desc.size() + source.size() +
                      from.size() + to.size();
  char* const begin = Room(most);
  Writer out(begin);
  out.Put("\n    <div class=\"card stage\" data-activity-id=\"");
  out.Number(s.activity);
  out.Put("\" data-stage-id=\"");
  out.Number(s.stage);
  out.Put("\" data-status=\"");
  out.Number(s.status);
  out.Put("\" data-joined=\"");
  out.Flag(s.joined);
  out.Put("\" data-could-join=\"");
  char* const join_flag = out.at();
  out.Flag(false);
  out.Put("\">\n      <a class=\"stage-open\" href=\"content_contestdetail.tpl?activityId=");
  out.Number(s.activity);
  out.Put("&amp;stageId=");
  out.Number(s.stage);
  out.Put("\">\n        ");
  // A web address always holds a "/", so it shows whenever it is set.
  if (!address.empty()) {
    out.Put("<img class=\"stage-pic\" alt=\"\" src=\"");
    out.Put(source);
    out.Put("\">");
  } else {
    out.Put("<span class=\"stage-pic cover-empty\">暂无图片</span>");
  }
  out.Put(
      "\n\n        <span class=\"stage-text\">\n"
      "          <span class=\"name clamp stage-name\" title=\"");
  out.Put(name);
  out.Put("\">");
  out.Put(name);
  out.Put("</span>\n          <span class=\"muted one-line stage-organizer\" title=\"");
  out.Put(organizer);
  out.Put("\">主办：");
  out.Put(organizer);
  out.Put("</span>\n          <span class=\"muted stage-dates\">");
  out.Put(from);
  out.Put("-");
  out.Put(to);
  out.Put("</span>\n        </span>\n      </a>\n      <div class=\"stage-foot\">\n        ");
  if (s.hot) out.Put("<span class=\"stage-tag hot\">热门</span>");
  out.Put("\n        <span class=\"stage-tag one-line stage-status\" title=\"");
  out.Put(status_desc);
  out.Put("\">");
  out.Put(status_desc);
  out.Put("</span>\n        <span class=\"spacer\"></span>\n        ");
  if (s.joined) out.Put("<span class=\"stage-tag joined\">已报名</span>");
  out.Put("\n        ");

  const size_t size = static_cast<size_t>(out.at() - begin);
  blocks_.back().used += size;
  written_ += size;
  placed_.push_back(Placed{in_city, false, begin, size, join_flag});
  return placed_.size() - 1;
}

void StageCards::OfferJoin(size_t card) {
  Placed& placed = placed_[card];
  placed.could_join = true;
  *placed.join_flag = '1';
}

std::string StageCards::Take() {
  size_t size = written_ + placed_.size() * (sizeof kCardEnd - 1);
  for (const Placed& placed : placed_) {
    if (placed.could_join) size += sizeof kJoinButton - 1;
  }
  std::string text;
  text.reserve(size);
  for (const bool in_city : {true, false}) {
    for (const Placed& placed : placed_) {
      if (placed.in_city != in_city) continue;
      text.append(placed.begin, placed.size);
      if (placed.could_join) text.append(kJoinButton, sizeof kJoinButton - 1);
      text.append(kCardEnd, sizeof kCardEnd - 1);
    }
  }
  return text;
}

}  // namespace contest
}  // namespace zavenko
