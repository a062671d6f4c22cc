// Result recordings to MP3 files: the listed recordings of a saved result become MP3 files in
// "task_wav_up/<resultUuid>", named by their result WAV names, ready for the upload queue.
// Runs on the caller's thread (the file thread for the page's request) under the upload
// files lock, so the queue never deletes from a folder while it is emptied and refilled.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "zavenko/audio/mp3_encoder.h"
#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_records_upload_names.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// The folder's own files go; its subfolders stay.
void DeleteFilesOf(const std::string& folder) { DeleteFilesInFolder(folder, "*.*"); }

}  // namespace

namespace uploads {

Mp3EncodeSettings ResultSettings() {
  Mp3EncodeSettings settings;
  settings.channelMode = 0;
  settings.bitrateMode = 1;
  settings.constantBitrate = 32;
  settings.outSampleRate = 16000;
  settings.inSampleRate = 16000;
  return settings;
}

bool CopyThroughPart(const std::string& source, const std::string& target,
                     int (*publish)(const char* part, const char* target)) {
  std::string bytes;
  if (!ReadFileToString(source, bytes)) return false;
  const std::string part = target + ".part";
  platform::UniqueFd fd(open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.valid()) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool ok = fd.Close() && done == bytes.size() && publish(part.c_str(), target.c_str()) == 0;
  // After a rename the temporary name is gone already; after a link, or a failure, it goes.
  unlink(part.c_str());
  return ok;
}

bool CopyWhole(const std::string& source, const std::string& target) {
  return CopyThroughPart(source, target, &rename);
}

}  // namespace uploads

bool ZavRunner::TaskWavSave(std::string result_uuid, int flag, const std::string& item_list) {
  if (flag == 0 || !uploads::IsPlainName(result_uuid)) return false;
  if (item_list.find('\0') != std::string::npos) return false;
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;

  UploadFilesLock files(this);
  // What this call made, taken back when it fails after all: a refused call leaves nothing.
  std::vector<std::string> made;
  auto undo = [&made]() {
    for (const std::string& path : made) unlink(path.c_str());
    return false;
  };
  try {
    // The folder is the result's: a UUID without its row empties and makes nothing.
    sql::TableHandle table(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
    if (!table.exists()) return false;
    table.open("resultUuid == '" + sql::quoteText(AnsiToUtf8(result_uuid)) + "'");
    if (table.recordCount() == 0) return false;

    const std::string root = JoinPath(GetAppDir(), kUploadFolder);
    if (!uploads::IsRealFolder(root)) mkdir(root.c_str(), 0755);
    const std::string folder = JoinPath(root, result_uuid);
    if (uploads::IsRealFolder(folder)) {
      DeleteFilesOf(folder);
    } else {
      mkdir(folder.c_str(), 0755);
    }
    // Without a folder of our own (a link planted in its place included) no file could be
    // prepared, and the row must not say that some were.
    if (!uploads::IsRealFolder(root) || !uploads::IsRealFolder(folder)) return false;

    const int32_t user_id = GetCurUserId();
    const std::string blank = JoinPath(GetAppDir(), uploads::kBlankMp3);
    for (const std::string& item : uploads::ListItems(item_list)) {
      std::vector<std::string> fields;
      if (!uploads::SplitItem(item, &fields) || !uploads::FitsInFileName(item)) continue;
      const std::string mp3 =
          JoinPath(folder, uploads::ResultWavName(result_uuid, user_id, item) + ".mp3");
      const std::string wav = GetRecordingPath(fields[1]);
      if (!wav.empty() && uploads::IsRegularFile(wav)) {
        // A recording that does not encode fails the whole preparation: the result would
        // otherwise be sent without one of its answers.
        if (Mp3Encoder().EncodeFile(wav, mp3, uploads::ResultSettings()) != Mp3Encoder::kOk)
          return undo();
      } else if (!uploads::IsRegularFile(blank)) {
        continue;
      } else if (!uploads::CopyWhole(blank, mp3)) {
        return undo();
      }
      made.push_back(mp3);
    }

    sql::Record* row = table.getTopRecord();
    row->setString("sendData", AnsiToUtf8(item_list));
    // Marked as prepared only when a file was made: a list whose recordings are all missing
    // has nothing the queue could send.
    row->setInteger("isUploadedWav", !item_list.empty() && !made.empty() ? 1 : 0);
    return table.updateRecord(row) || undo();
  } catch (const sql::Exception&) {
    return undo();
  }
}

}  // namespace zavenko
