// Base64 (standard RFC 4648 alphabet, no line breaks) for binary data crossing the script
// bridge. Callers size their buffers with the two length functions. Callable from any thread.
#pragma once

namespace zavenko {

// Room for the encoded text of `n` bytes with its terminating NUL: (n + 2) / 3 * 4 + 1.
int Base64encodeLength(int n);
// Writes the NUL-terminated text of `n` bytes; answers the characters written plus one.
int Base64encode(char* out, const unsigned char* bytes, int n);

// Room for the bytes decoded from `text`, with a NUL behind them: (a + 3) / 4 * 3 + 1, where
// a counts the leading alphabet characters.
int Base64decodeLength(const char* text);
// Decodes up to the first character outside the alphabet ("=", white space, NUL...), writes
// a NUL behind the bytes and answers their number.
int Base64decode(unsigned char* out, const char* text);

}  // namespace zavenko
