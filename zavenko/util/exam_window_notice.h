// Notices to the exam-lockdown program, a separate program that the client keeps informed
// of sign-ins, sign-outs, evaluation reports, page messages, closed windows and crashes.
// Its window is looked up afresh for every notice by class and title; when it is not
// there, nothing is sent and nobody is told.
#pragma once

#include <cstdint>
#include <string>

namespace zavenko {

extern const char kExamWindowClass[];  // "DAZERIZUZOVAVE"
extern const char kExamWindowTitle[];  // "DazErizUzovave-OSS"

constexpr uint32_t kExamNoticeMessage = 2024;       // a message record or the direct form
constexpr uint32_t kExamNoticeWindowClosed = 2025;  // a root window was destroyed
constexpr uint32_t kExamNoticeCrashed = 2026;       // the client crashed
constexpr int kExamNoticeTimeoutMs = 5000;
constexpr size_t kExamTextBuffer = 1024;  // texts arrive cut to 1023 bytes and a NUL

// The message record: reserved 0, msgId, text length with its NUL (int32 little-endian),
// then the text cut to its first 1023 bytes (never inside a UTF-8 character) and a NUL.
std::string BuildExamMessageRecord(int32_t msg_id, const std::string& text);

// The direct form: a 1024-byte buffer holding the text cut to 1023 bytes, NUL-filled, of
// which the page's `size` bytes are sent; a size outside 0..1024 is clamped to the buffer.
std::string BuildDirectExamMessage(const std::string& text, int size);

// Sends one notice; false when the window is not there or did not take it in time.
bool SendExamNotice(uint32_t code, const std::string& bytes, int timeout_ms);

// Text cut to at most `max_bytes` bytes without splitting a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t max_bytes);

}  // namespace zavenko
