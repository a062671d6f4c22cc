// A growable array of pointers used as a stack. It does not own what the items point to.
// Not thread-safe: its owner guards it.
#pragma once

#include <vector>

namespace zavenko {

struct ptr_stack {
  std::vector<void*> items;  // capacity slots, zero-filled beyond count.
  int capacity = 1;
  int count = 0;
};

// A stack with room for `capacity` items (at least 1); null when out of memory.
ptr_stack* ptr_stack_create(int capacity);
// Appends `item`, doubling the capacity first when full. 0, or -1 (null stack, no memory).
int ptr_stack_push(ptr_stack* stack, void* item);
// The last item, removed; null when empty.
void* ptr_stack_pop(ptr_stack* stack);
// The item at `index` when it is below the count, else null.
void* ptr_stack_get(ptr_stack* stack, int index);
int ptr_stack_size(const ptr_stack* stack);
// Frees the stack, not the items.
void ptr_stack_free(ptr_stack* stack);

}  // namespace zavenko
