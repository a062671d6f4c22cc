// The names of the program's folders, each known in one place. All lie in the program
// folder (the folder of the running executable) and join onto it with JoinPath.
#pragma once

namespace zavenko {

// Downloaded units, one folder per unit type and unit.
constexpr char kUnitZipFolder[] = "unit_zip_dl";
// Recordings, payloads and reply files of this run; emptied at every browser start.
constexpr char kTempFolder[] = "temp";
// Recordings waiting for upload: they survive a restart, unlike "temp".
constexpr char kPendingRecordingsFolder[] = "pending_wav";
// Downloaded activity images.
constexpr char kActivityImageFolder[] = "activity_img_dl";
// Downloaded dubbing sound tracks.
constexpr char kDubbingWavFolder[] = "film_wav_dl";
// Cached interface replies.
constexpr char kInterfaceCacheFolder[] = "if_cache_dl";
// Answers of the practice tests.
constexpr char kPqbkTestingFolder[] = "pqbk_testing";
// The program's pages and templates.
constexpr char kPagesFolder[] = "rorivivozu";
// The browser engine's cache, cleared at exit.
constexpr char kBrowserCacheFolder[] = "cache";
// The web-process extension.
constexpr char kWebExtensionFolder[] = "webext";
// The external evaluator's working folder.
constexpr char kEvaluatorFolder[] = "coteval";
// The video encoder's working folder.
constexpr char kEncoderFolder[] = "ffmpeg";

}  // namespace zavenko
