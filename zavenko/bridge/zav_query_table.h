// The query dispatcher's one table of requests: a row per request name, saying which thread
// answers it, whether it needs the runner, and the function that does its work. OnQuery looks
// a name up here once; a name without a row is left to the router. UI thread.
#pragma once

#include <cstddef>
#include <string>

#include "zavenko/bridge/zav_query_args.h"

namespace zavenko {
namespace query {

// Where a request answers from once its arguments are good. Every request starts on UI and
// reads its arguments there, so a bad one is refused at once; a kFile request then waits on an
// encoder or the network, in order with the others, on FILE and answers from there.
enum class Thread { kUi, kFile };

// kEngine requests work the browser's window or the cookie store through the layer alone, so
// they answer without the runner; a kRunner request is refused when there is no runner.
enum class Needs { kEngine, kRunner };

struct Row {
  const char* name;  // matched exactly, letter case included
  Thread thread;
  Needs needs;
  // Answers through q.answer, or for a kFile request hands the answer to a FILE task.
  void (*work)(const Request& q);
};

// Every row, for a walk over them all.
struct Rows {
  const Row* first;
  size_t size;
  const Row* begin() const { return first; }
  const Row* end() const { return first + size; }
};
Rows AllRequests();

// The row of `name`, or null when the dispatcher does not take it.
const Row* FindRequest(const std::string& name);

}  // namespace query
}  // namespace zavenko
