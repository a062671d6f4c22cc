// The media of the exam trial ("unit_zip_dl/1/0"): five files the trial page plays, copied
// from the program's folder "pqbk_testing" when any is missing. Only missing files are
// copied: nothing in the unit is deleted or overwritten, so files put there since stay, and
// a link standing in the folder is replaced, never followed. IO thread (the controllers'
// thread), one request after another.
#pragma once

#include <string>

namespace zavenko {
namespace exam {

// The unit's five files, in the order they are looked for.
extern const char* const kTestingMediaFiles[5];

// Whether each of the five is a plain file in the unit below `app_dir`.
bool TestingMediaComplete(const std::string& app_dir);

// Makes the unit complete from "pqbk_testing" when it is not; true when it is complete
// afterwards. An incomplete unit is logged with what is missing.
bool PrepareTestingMedia(const std::string& app_dir);

}  // namespace exam
}  // namespace zavenko
