// The current stage list's cards (stage_cards.h). The markup is the card the page showed when
// it was a template loop, byte for byte: each card opens and closes with a blank line, and
// the picture's lines are those of "contest_stage_picture.inc", which the stage details still
// include.
#include "zavenko/pages/contest/stage_cards.h"

#include <charconv>

#include "zavenko/tmpl/template_escape.h"

namespace zavenko {
namespace contest {

namespace {

template <size_t N>
void Put(std::string& out, const char (&literal)[N]) {
  out.append(literal, N - 1);
}

void PutNumber(std::string& out, int32_t number) {
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
}

void PutFlag(std::string& out, bool on) { out += on ? '1' : '0'; }

void PutEscaped(std::string& out, std::string_view text) {
  tmpl::AppendEscaped(out, text, tmpl::EscapeModeHtml);
}

// What follows a card's join flag up to its button, which only a joinable stage shows.
const char kJoinButton[] = "<button class=\"btn primary join\" type=\"button\">报名参加</button>";
const char kCardEnd[] = "\n      </div>\n    </div>\n\n";

}  // namespace

size_t StageCards::Add(const Stage& s, bool in_city) {
  std::string& out = in_city ? city_ : others_;
  Put(out, "\n    <div class=\"card stage\" data-activity-id=\"");
  PutNumber(out, s.activity);
  Put(out, "\" data-stage-id=\"");
  PutNumber(out, s.stage);
  Put(out, "\" data-status=\"");
  PutNumber(out, s.status);
  Put(out, "\" data-joined=\"");
  PutFlag(out, s.joined);
  Put(out, "\" data-could-join=\"");
  const size_t join_flag_at = out.size();
  PutFlag(out, false);
  Put(out, "\">\n      <a class=\"stage-open\" href=\"content_contestdetail.tpl?activityId=");
  PutNumber(out, s.activity);
  Put(out, "&amp;stageId=");
  PutNumber(out, s.stage);
  Put(out, "\">\n        ");
  // A web address always holds a "/", so it shows whenever it is set.
  if (s.picture->has_pic || !s.picture->web.empty()) {
    Put(out, "<img class=\"stage-pic\" alt=\"\" src=\"");
    PutEscaped(out, s.picture->has_pic ? s.picture->local : s.picture->web);
    Put(out, "\">");
  } else {
    Put(out, "<span class=\"stage-pic cover-empty\">暂无图片</span>");
  }
  Put(out,
      "\n\n        <span class=\"stage-text\">\n"
      "          <span class=\"name clamp stage-name\" title=\"");
  escaped_.clear();
  PutEscaped(escaped_, s.name);
  out += escaped_;
  Put(out, "\">");
  out += escaped_;
  Put(out, "</span>\n          <span class=\"muted one-line stage-organizer\" title=\"");
  escaped_.clear();
  PutEscaped(escaped_, s.organizer);
  out += escaped_;
  Put(out, "\">主办：");
  out += escaped_;
  Put(out, "</span>\n          <span class=\"muted stage-dates\">");
  PutEscaped(out, s.from);
  out += '-';
  PutEscaped(out, s.to);
  Put(out,
      "</span>\n        </span>\n      </a>\n      <div class=\"stage-foot\">\n        ");
  if (s.hot) Put(out, "<span class=\"stage-tag hot\">热门</span>");
  Put(out, "\n        <span class=\"stage-tag one-line stage-status\" title=\"");
  escaped_.clear();
  PutEscaped(escaped_, s.status_desc);
  out += escaped_;
  Put(out, "\">");
  out += escaped_;
  Put(out, "</span>\n        <span class=\"spacer\"></span>\n        ");
  if (s.joined) Put(out, "<span class=\"stage-tag joined\">已报名</span>");
  Put(out, "\n        ");
  placed_.push_back(Placed{in_city, false, out.size(), join_flag_at});
  return placed_.size() - 1;
}

void StageCards::OfferJoin(size_t card) {
  Placed& placed = placed_[card];
  placed.could_join = true;
  (placed.in_city ? city_ : others_)[placed.join_flag_at] = '1';
}

std::string StageCards::Take() {
  size_t buttons = 0;
  for (const Placed& placed : placed_) buttons += placed.could_join;
  std::string text;
  text.reserve(city_.size() + others_.size() + placed_.size() * (sizeof kCardEnd - 1) +
               buttons * (sizeof kJoinButton - 1));
  for (const bool in_city : {true, false}) {
    const std::string& cards = in_city ? city_ : others_;
    size_t start = 0;
    for (const Placed& placed : placed_) {
      if (placed.in_city != in_city) continue;
      text.append(cards, start, placed.end - start);
      if (placed.could_join) Put(text, kJoinButton);
      Put(text, kCardEnd);
      start = placed.end;
    }
  }
  return text;
}

}  // namespace contest
}  // namespace zavenko
