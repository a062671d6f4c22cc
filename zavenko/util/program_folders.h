// The names of the program's folders, each known in one place. All lie in the program
// folder (the folder of the running executable) and join onto it with JoinPath.
#pragma once

namespace zavenko {

// Downloaded units, one folder per unit type and unit.
constexpr char kUnitZipFolder[] = "unit_zip_dl";
// Below kUnitZipFolder: the three library kinds, the word-exercise books and the activities'
// resources. "AcitivityRes" is spelled as the service's archives spell it.
constexpr char kListenLibFolder[] = "ListenLib";
constexpr char kLexiconLibFolder[] = "LexiconLib";
constexpr char kGrammarLibFolder[] = "GrammarLib";
constexpr char kWordExLibFolder[] = "WordExLib";
constexpr char kActivityResFolder[] = "AcitivityRes";
// Recordings, payloads and reply files of this run; emptied at every browser start.
constexpr char kTempFolder[] = "temp";
// Recordings waiting for upload: they survive a restart, unlike "temp".
constexpr char kPendingRecordingsFolder[] = "pending_wav";
// The upload queue's MP3 files, one folder per upload key.
constexpr char kUploadFolder[] = "task_wav_up";
// Downloaded activity images, and below it one folder per family of cover pictures.
constexpr char kActivityImageFolder[] = "activity_img_dl";
constexpr char kTopicPictureFolder[] = "activity_img_dl/topic";
constexpr char kDubbingPictureFolder[] = "activity_img_dl/dubbing";
constexpr char kBookPictureFolder[] = "activity_img_dl/book";
constexpr char kBookExtPictureFolder[] = "activity_img_dl/bookext";
constexpr char kPhonicsPictureFolder[] = "activity_img_dl/phonics";
// Downloaded dubbing sound tracks.
constexpr char kDubbingWavFolder[] = "film_wav_dl";
// Cached interface replies.
constexpr char kInterfaceCacheFolder[] = "if_cache_dl";
// The exam trial's media, which the trial page copies into "unit_zip_dl/1/0" where missing.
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
