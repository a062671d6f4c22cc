#include "zavenko/util/ptr_stack.h"

#include <climits>
#include <cstddef>
#include <new>

namespace zavenko {

ptr_stack* ptr_stack_create(int capacity) {
  ptr_stack* stack = new (std::nothrow) ptr_stack;
  if (!stack) return nullptr;
  stack->capacity = capacity > 0 ? capacity : 1;
  try {
    stack->items.assign(static_cast<std::size_t>(stack->capacity), nullptr);
  } catch (...) {
    delete stack;
    return nullptr;
  }
  return stack;
}

int ptr_stack_push(ptr_stack* stack, void* item) {
  if (!stack) return -1;
  if (stack->count == stack->capacity) {
    if (stack->capacity > INT_MAX / 2) return -1;
    try {
      stack->items.resize(static_cast<std::size_t>(stack->capacity) * 2, nullptr);
    } catch (...) {
      return -1;
    }
    stack->capacity *= 2;
  }
  stack->items[static_cast<std::size_t>(stack->count++)] = item;
  return 0;
}

void* ptr_stack_pop(ptr_stack* stack) {
  if (!stack || stack->count == 0) return nullptr;
  void* item = stack->items[static_cast<std::size_t>(--stack->count)];
  stack->items[static_cast<std::size_t>(stack->count)] = nullptr;
  return item;
}

void* ptr_stack_get(ptr_stack* stack, int index) {
  if (!stack || index < 0 || index >= stack->count) return nullptr;
  return stack->items[static_cast<std::size_t>(index)];
}

int ptr_stack_size(const ptr_stack* stack) { return stack ? stack->count : 0; }

void ptr_stack_free(ptr_stack* stack) { delete stack; }

}  // namespace zavenko
