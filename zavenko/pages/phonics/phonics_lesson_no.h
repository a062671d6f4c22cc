// The lesson number of a phonics unit's lesson, as the phonics catalogue names it, for the
// outer pages of the phonics trainings. IO thread; only reads.
#pragma once

#include <cstdint>

#include "zavenko/db/database.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

// Sets "LESSON_NO" of `page` to the "lessonNo" of the lesson `lesson_id` of the phonics book
// `book_id` (the last one when several share the id); leaves it when the book is missing or
// deleted, its lesson list is no JSON array, or no lesson matches. Throws `sql::Exception`.
void FindPhonicsLessonNo(sql::Database* user_db, int32_t book_id, int32_t lesson_id,
                         tmpl::Template& page);

// The lesson cells of the phonics outer pages: "BOOK_ID", "LESSON_ID" and "LESSON_NO" when
// `user_db` is open (the number looked up when both ids are above 0). Throws
// `sql::Exception`.
void SetPhonicsLessonCells(sql::Database* user_db, const std::string& book_id_text,
                           const std::string& lesson_id_text, tmpl::Template& page);

}  // namespace zavenko
