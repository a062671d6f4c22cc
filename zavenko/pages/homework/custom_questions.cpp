// The pieces of a custom homework unit's questions frame (custom_questions.h).
#include "zavenko/pages/homework/custom_questions.h"

#include <vector>

#include "zavenko/pages/formatted_text.h"
#include "zavenko/util/base64.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace homework_pages {
namespace {

// Turns saved answers and question data into the strings the questions frame is built from.
// AnswerRow is where most helpers meet: the title goes through FormattedTextHtml, choice keys
// through NormalisedChoiceKey, and each attribute value through AttributeText. The markup
// constants hold only part of an element, so they fit only at their place in AnswerRow.
const char kInputCellOpen[] = "<td class=\"ans_input\" style=\"text-align:left; padding:5px;\">";

// The options of the two kinds of true/false answer.
const char kTrueFalseOptions[] =
    "<option value=\"-1\">--请选择--</option><option value=\"1\">T</option>"
    "<option value=\"0\">F</option></select></td>";
// Same values as the list above, only the labels differ. Both lists also close the select and the
// cell that AnswerRow opened.
const char kRightWrongOptions[] =
    "<option value=\"-1\">--请选择--</option><option value=\"1\">&radic;</option>"
    "<option value=\"0\">&Chi;</option></select></td>";

}  // namespace

AnswerTexts ParseSavedAnswers(const std::string& send_data) {
  AnswerTexts saved;
  for (const std::string& item : SplitString(send_data, "$", true)) {
    const std::vector<std::string> fields = SplitString(item, "@", true);
    // Exactly four fields are needed, which also keeps fields[3] in range.
    if (fields.size() != 4) continue;
    // Assignment replaces an earlier entry: "q1@a2@0@B$q1@a2@0@C" leaves "C" under (q1, a2).
    saved[{fields[0], fields[1]}] = fields[3];
  }
  return saved;
}

const char* AnswerTypeName(int answer_type) {
  static const char* const kNames[] = {"填空题", "单选题", "多选题", "对错题", "是非题"};
  // The bound must match the length of kNames; AnswerRow tests the same range.
  return answer_type >= 0 && answer_type <= 4 ? kNames[answer_type] : "";
}

std::string NormalisedChoiceKey(const std::string& key) {
  std::vector<unsigned char> decoded(static_cast<size_t>(Base64decodeLength(key.c_str())), 0);
  Base64decode(decoded.data(), key.c_str());
  // The decoded text ends at its first zero byte.
  std::string text(reinterpret_cast<const char*>(decoded.data()));
  // Spelling differences vanish before encoding: decoded "a, c" becomes "A,C", so both spellings
  // give the same key.
  text = ReplaceAll(ToUpperAscii(text), " ", "", true);
  text = ReplaceAll(text, "，", ",", true);
  std::vector<char> encoded(static_cast<size_t>(Base64encodeLength(static_cast<int>(text.size()))),
                            0);
  Base64encode(encoded.data(), reinterpret_cast<const unsigned char*>(text.data()),
               static_cast<int>(text.size()));
  return std::string(encoded.data());
}

std::string AttributeText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the "&" of an entity just written is not escaped again: a&"b
  // becomes a&amp;&quot;b.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\0':
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string TextFragment(const std::string& text) {
  // FormattedTextHtml leaves real line breaks in place; the pre element makes them show.
  return "<div class=\"cnt_text\"><pre style=\"margin:0;\">" + page_kit::FormattedTextHtml(text) +
         "</pre></div>";
}

std::string PictureFragment(const std::string& address) {
  return "<div class=\"cnt_img\"><img src=\"" + AttributeText(address) + "\"></img></div>";
}

std::string SoundFragment(const std::string& address) {
  // The sound address travels in data-mp3, while src shows a fixed icon.
  return "<img class=\"cnt_mp3\" data-mp3=\"" + AttributeText(address) +
         "\" src=\"images/mp3_icon.png\"></img>";
}

std::string AnswerRow(const std::string& question_id, const QuestionAnswer& answer,
                      const std::string& saved_value, const std::string& score) {
  const int type = answer.answerType;
  std::string row = "<tr><td class=\"ans_title\" style=\"text-align:left; padding:5px;\">" +
                    page_kit::FormattedTextHtml(answer.answerTitle) + "</td>";
  if (type >= 0 && type <= 4) {
    row += std::string("<td class=\"ans_type\">") + AnswerTypeName(type) + "</td>";
    row += kInputCellOpen;
    // Each opening stops inside the data-qid quotes, which the shared attributes below continue.
    if (type == 0)
      row += "<textarea class=\"_uInput\" data-qid=\"";
    else if (type <= 2)
      row += "<input type=\"text\" class=\"_uInput\" data-qid=\"";
    else
      row += "<select class=\"_uInput\" data-qid=\"";
    // Only the choice types 1 and 2 are normalised; the other types carry their key as stored.
    const std::string key =
        type == 1 || type == 2 ? NormalisedChoiceKey(answer.answerKey) : answer.answerKey;
    // Ends inside the open data-score quotes, so each branch below must begin by closing them.
    row += AttributeText(question_id) + "\" data-ansid=\"" + AttributeText(answer.answerId) +
           "\" data-val=\"" + AttributeText(saved_value) + "\" data-key=\"" + AttributeText(key) +
           "\" data-type=\"0\" data-score=\"" + AttributeText(score);
    // These branches must split the types as the opening ones do, or the closing tags would not
    // match. The saved value is only in data-val; the control itself is written without it.
    if (type == 0)
      row += "\" rows=\"3\" style=\"width:100%;margin: 3px 0;\"></textarea></td>";
    else if (type <= 2)
      row += "\" placeholder=\"" + AttributeText(answer.answerTip) +
             "\" style=\"width:100%;margin: 3px 0;\"></input></td>";
    else
      row += std::string("\" style=\"width:30%;margin: 3px 0;\">") +
             (type == 3 ? kTrueFalseOptions : kRightWrongOptions);
  }
  return row + "</tr>";
}

}  // namespace homework_pages
}  // namespace zavenko
