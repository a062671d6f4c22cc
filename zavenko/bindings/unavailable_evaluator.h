// A delegate for evaluators this platform cannot build (the two cloud services, the
// maker's evaluation library, the external evaluator program): it claims its requests and
// answers each at once, with the reason logged, so a page never waits on them.
//   an evaluation request:  ["0.0", "", "评测服务不可用"]
//   a save-audio request:   ["ZAV_ERROR", "评测服务不可用"]
#pragma once

#include <string>
#include <vector>

#include "engine/ref_counted.h"

namespace zavenko {

class BrowserMessageDelegate;

extern const char kEvaluatorUnavailable[];  // "评测服务不可用"

// `requests`: the claimed names ("JsExt.X", also with "#" and a key); `save_audio`: the one
// among them answered in the save-audio shape (may be empty); `why`: logged per request.
engine::RefPtr<BrowserMessageDelegate> MakeUnavailableEvaluator(std::vector<std::string> requests,
                                                                std::string save_audio,
                                                                std::string why);

}  // namespace zavenko
