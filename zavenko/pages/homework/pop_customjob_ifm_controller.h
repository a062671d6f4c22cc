// The questions frame of a custom homework task ("pop_customjob_ifm.tpl"), inside its outer
// frame (pop_customjob_controller.h). The unit's "data.xml" lists the questions with their
// scores and each answer's score; each question's folder (named by its id) holds a
// "question.xml" with the material (text, pictures, sounds) and the answers. Each question
// becomes one loop row of HTML fragments (custom_questions.h); the answers saved with the
// task's last result for the unit are put back into the inputs.
//
// Variables: "UNIT_ID", "UNIT_TYPE", "OBJ_ID" (the task id), "BOOK_ID", "LESSON_ID" echoed
// from the query as texts; "RESULT_UUID" and "RESULT_SCORE" of the last result ("" and 0);
// once "data.xml" is read, "RESULT_FILENO" (answers of the questions whose "question.xml"
// was read), "QUESTION_IDS" (joined with ",") and the loop "QUESTION_INFO" with
// "QUESTION_ID", "QUESTION_SCORE" and, for a question whose "question.xml" was read,
// "QUESTION_CONTENT", "QUESTION_ATTACHMENT" and "QUESTION_ANSWERS".
//
// Names from the unit's files are checked before a path is built from them: a question id
// that is not a plain file name reads no folder, and an "itemUrl" that is not a safe
// relative path reads no file. IO thread, one object per render; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopCustomjobIfmController : public PageController {
 public:
  explicit PopCustomjobIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
