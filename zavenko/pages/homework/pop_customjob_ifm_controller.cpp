// The questions frame of a custom homework task (pop_customjob_ifm_controller.h).
#include "zavenko/pages/homework/pop_customjob_ifm_controller.h"

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <pugixml.hpp>

#include "zavenko/pages/homework/custom_questions.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(PopCustomjobIfmController);

using homework_pages::AnswerTexts;

// A question file or a text of material is a few kilobytes; a file this large is none.
constexpr uint64_t kMaxUnitFileBytes = uint64_t{8} << 20;

// Results of a custom unit are kept under this action type.
constexpr int32_t kCustomActionType = 0;

// Whether `relative` (plain names joined by "/") names a regular file below `root` reached
// without a symbolic link: a link in an unpacked unit could point anywhere on the disk.
bool IsPlainFileBelow(const std::string& root, const std::string& relative) {
  if (!IsSafeRelativePath(relative)) return false;
  std::string path = root;
  struct stat st;
  for (const std::string& name : SplitString(relative, "/", true)) {
    path = JoinPath(path, name);
    if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  }
  return S_ISREG(st.st_mode);
}

// A file of the unit, read whole when it is a plain file of a sensible size.
bool ReadUnitFile(const std::string& root, const std::string& relative, std::string* bytes) {
  if (!IsPlainFileBelow(root, relative)) return false;
  const std::string path = JoinPath(root, relative);
  return GetFileSize64(path) <= kMaxUnitFileBytes && ReadFileToString(path, *bytes);
}

bool LoadXml(const std::string& root, const std::string& relative, pugi::xml_document* doc) {
  std::string bytes;
  if (!ReadUnitFile(root, relative, &bytes)) return false;
  return static_cast<bool>(doc->load_buffer(bytes.data(), bytes.size()));
}

std::string ElementText(const pugi::xml_node& parent, const char* name) {
  return Utf8ToAnsi(parent.child(name).text().get());
}

int ElementNumber(const pugi::xml_node& parent, const char* name) {
  return StringToIntClamped(parent.child(name).text().get());
}

// One question's folder, below the unit root, and its address from the page.
struct QuestionPlace {
  std::string root;     // the unit root
  std::string folder;   // "<unit type>/<unit id>/<question id>"
  std::string address;  // ends in "/"
};

// The material of one resource item, appended to the question's fragments. The name comes
// from the downloaded unit: one that could leave the question's folder reads nothing.
void AddMaterial(const pugi::xml_node& item, const QuestionPlace& place, std::string* content,
                 std::string* attachments) {
  const std::string url = ReplaceAll(ElementText(item, "itemUrl"), "\\", "/", true);
  if (!IsSafeRelativePath(url)) return;
  const std::string file = place.folder + "/" + url;
  switch (ElementNumber(item, "itemType")) {
    case 1: {
      std::string bytes;
      if (!ReadUnitFile(place.root, file, &bytes)) return;
      const std::string text = Utf8ToAnsi(bytes);
      if (!text.empty()) *content += homework_pages::TextFragment(text);
      return;
    }
    case 2:
      if (IsPlainFileBelow(place.root, file))
        *content += homework_pages::PictureFragment(place.address + PathSegmentsEncode(url));
      return;
    default: {
      // Sounds are kept converted: the unpacked unit holds the WAV beside the MP3's name.
      if (url.size() <= 4 ||
          (url.find(".mp3") == std::string::npos && url.find(".MP3") == std::string::npos))
        return;
      const std::string wav = url.substr(0, url.size() - 4) + ".wav";
      if (!IsPlainFileBelow(place.root, place.folder + "/" + wav)) return;
      *attachments += homework_pages::SoundFragment(place.address + PathSegmentsEncode(wav));
      return;
    }
  }
}

// The cells of a question whose "question.xml" was read; the number of its answers.
int FillQuestion(const pugi::xml_node& root, const std::string& question_id,
                 const QuestionPlace& place, const AnswerTexts& saved,
                 const std::map<std::string, std::string>& answer_scores, tmpl::VarSet* row) {
  std::string content, attachments, answers;
  for (pugi::xml_node item = root.child("resource").child("item"); item;
       item = item.next_sibling("item"))
    AddMaterial(item, place, &content, &attachments);
  (*row)["QUESTION_CONTENT"] = content;
  (*row)["QUESTION_ATTACHMENT"] = attachments;
  int count = 0;
  for (pugi::xml_node node = root.child("answers").child("answer"); node;
       node = node.next_sibling("answer")) {
    homework_pages::QuestionAnswer answer;
    answer.answerId = ElementText(node, "answerId");
    answer.answerTitle = ElementText(node, "answerTitle");
    answer.answerType = ElementNumber(node, "answerType");
    answer.answerKey = ElementText(node, "answerKey");
    answer.answerTip = ElementText(node, "answerTip");
    auto value = saved.find({question_id, answer.answerId});
    auto score = answer_scores.find(answer.answerId);
    ++count;
    answers += homework_pages::AnswerRow(
        question_id, answer, value == saved.end() ? std::string() : value->second,
        score == answer_scores.end() ? std::string() : score->second);
  }
  (*row)["QUESTION_ANSWERS"] = answers;
  return count;
}

}  // namespace

std::string PopCustomjobIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page["OBJ_ID"] = params["objId"];
  page["BOOK_ID"] = params["bookId"];
  page["LESSON_ID"] = params["lessonId"];
  const int32_t task_id = page_kit::ReadDecimal(params["objId"]);
  const int32_t unit_id = page_kit::ReadDecimal(params["unitId"]);
  const int32_t unit_type = page_kit::ReadDecimal(params["unitType"]);
  ZavRunner* runner = ZavRunner::Get();

  page_kit::LastResult result;
  if (task_id > 0 && runner)
    page_kit::ReadPartially([&] {
      result = page_kit::FindLastResult(runner->GetUserDb(), task_id, unit_id, unit_type,
                                        kCustomActionType);
    });
  page["RESULT_SCORE"] = result.score;
  page["RESULT_UUID"] = result.uuid;
  AnswerTexts saved;
  if (!result.uuid.empty() && !result.send_data.empty())
    saved = homework_pages::ParseSavedAnswers(result.send_data);

  if (!runner) return page.process();
  const std::string unit_root = JoinPath(runner->GetAppDir(), kUnitZipFolder);
  if (!DirectoryExists(unit_root)) return page.process();
  const std::string unit_folder = std::to_string(unit_type) + "/" + std::to_string(unit_id);
  pugi::xml_document data;
  if (!LoadXml(unit_root, unit_folder + "/data.xml", &data)) return page.process();

  int answer_count = 0;
  std::string ids;
  tmpl::Loop questions;
  for (pugi::xml_node question = data.child("xml").child("questions").child("question"); question;
       question = question.next_sibling("question")) {
    tmpl::VarSet row;
    const std::string question_id = ElementText(question, "questionId");
    row["QUESTION_ID"] = question_id;
    row["QUESTION_SCORE"] = ElementText(question, "score");
    ids += (ids.empty() ? "" : ",") + question_id;
    std::map<std::string, std::string> answer_scores;
    for (pugi::xml_node answer = question.child("answers").child("answer"); answer;
         answer = answer.next_sibling("answer"))
      answer_scores[ElementText(answer, "answerId")] = ElementText(answer, "score");
    // The id names the question's folder; one that is not a plain name has none.
    pugi::xml_document file;
    if (IsPlainFileName(question_id)) {
      const QuestionPlace place{
          unit_root, unit_folder + "/" + question_id,
          page_kit::UnitFolderAddress(unit_type, unit_id) + PathSegmentsEncode(question_id) + "/"};
      if (LoadXml(unit_root, place.folder + "/question.xml", &file))
        answer_count +=
            FillQuestion(file.child("xml"), question_id, place, saved, answer_scores, &row);
    }
    questions.push_back(std::move(row));
  }
  page["RESULT_FILENO"] = answer_count;
  page["QUESTION_IDS"] = ids;
  page["QUESTION_INFO"] = questions;
  return page.process();
}

}  // namespace zavenko
