// The label table of listed results (result_label.h).
#include "zavenko/pages/records/result_label.h"

#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

const char* SpecialTrainingCategory(int32_t category) {
  switch (category) {
    case 1:
      return "语法";
    case 2:
      return "阅读理解";
    case 3:
      return "词汇";
    case 4:
      return "完形填空";
    case 5:
      return "语音";
    case 6:
      return "情景交际";
    case 7:
      return "句型";
    default:
      return "";
  }
}

const char* WordPracticeKind(int32_t action_type) {
  switch (action_type) {
    case 1:
      return "[单词听说]";
    case 2:
      return "[单词听写]";
    case 3:
      return "[单词音标]";
    default:
      return "";
  }
}

const char* TextPracticeKind(int32_t action_type) {
  switch (action_type) {
    case 1:
      return "[课文朗读]";
    case 2:
      return "[课文背诵]";
    default:
      return "";
  }
}

}  // namespace

ResultLabel LabelOfResult(ZavRunner* runner, int32_t unit_id, int32_t unit_type,
                          int32_t action_type, int32_t state) {
  ResultLabel r;
  std::string& name = r.label;
  std::string& text = r.content;
  if (runner) runner->GetUnitInfo(unit_id, unit_type, name, text);
  switch (unit_type) {
    case 0:
      name += WordPracticeKind(action_type);
      break;
    case 1:
      name += TextPracticeKind(action_type);
      break;
    case 13:
      if (text.empty()) text = name;
      name = "[卡通配音]";
      break;
    case 91:
    case 92:
    case 93:
      text = name;
      name = "[考试测评]";
      break;
    case 4:
    case 5:
    case 6:
      text = name;
      name = "[听说练习]";
      break;
    case 21:
      // A unit-sync result keeps its lesson in the unit id.
      if (runner) runner->GetLessonInfo(unit_id, name, text);
      text = name + " " + text;
      name = "[单元同步]";
      break;
    case 22:
      if (runner) runner->GetBookName(state, text);
      name = std::string("[专项练习]") + SpecialTrainingCategory(unit_id);
      break;
    default:
      break;
  }
  return r;
}

}  // namespace zavenko
