// The pieces of a custom homework unit's questions frame: the answers saved with the last
// result, the answer keys as the page compares them, and the HTML fragments of a question's
// material, sound attachments and answer rows. Every text from the unit's files or the
// saved answers is escaped for the place it goes; text material and titles keep only the
// formatting tags of page_kit::FormattedTextHtml. Pure functions; IO thread (the
// controller's) or any other.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace zavenko {
namespace homework_pages {

// (question id, answer id) -> a text of that answer.
using AnswerTexts = std::map<std::pair<std::string, std::string>, std::string>;

// The saved answers of a result's "sendData": items separated by "$", each "question id @
// answer id @ (unused) @ value"; an item of any other number of fields is skipped and a
// later item for the same pair wins.
AnswerTexts ParseSavedAnswers(const std::string& send_data);

// "填空题", "单选题", "多选题", "对错题", "是非题" for the answer types 0 to 4; "" otherwise.
const char* AnswerTypeName(int answer_type);

// A choice key as the page compares it: decoded from Base64, a-z upper-cased, blanks
// removed, full-width commas made ",", and encoded again.
std::string NormalisedChoiceKey(const std::string& key);

// `text` for a double-quoted attribute value: "&", quotes, "<" and ">" as entities, line
// breaks as character references (so a saved answer keeps them), NUL dropped.
std::string AttributeText(const std::string& text);

// The material and attachment fragments: text material (formatted markup), a picture and a
// sound at their page addresses.
std::string TextFragment(const std::string& text);
std::string PictureFragment(const std::string& address);
std::string SoundFragment(const std::string& address);

struct QuestionAnswer {
  std::string answerId, answerTitle, answerKey, answerTip;
  int answerType = 0;
};

// One answer row of question `question_id`: its title, its type and its input carrying the
// saved value, the key and the answer's score (types 0 to 4), or the title alone.
std::string AnswerRow(const std::string& question_id, const QuestionAnswer& answer,
                      const std::string& saved_value, const std::string& score);

}  // namespace homework_pages
}  // namespace zavenko
