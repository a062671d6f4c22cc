// The libraries' item test popups (library_test_controller.h).
#include "zavenko/pages/library/library_test_controller.h"

#include <cstdint>

#include "zavenko/db/table_handle.h"
#include "zavenko/pages/formatted_text.h"
#include "zavenko/pages/library/library_content.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// The popup looks up one item by its id and fills the page in two steps: the recording's addresses
// and state, for kinds that have recordings, then the question, answer and options from the item's
// content file. Besides rendering, it may write "itemMp3_old" back once the recording is found on
// disk. The recording step depends on the file name being accepted before any path is built from
// it.
ZAV_REGISTER_PAGE_CONTROLLER(PopListentestController);
ZAV_REGISTER_PAGE_CONTROLLER(PopLexiontestController);
ZAV_REGISTER_PAGE_CONTROLLER(PopGrammartestController);

// A file name as one segment of a page address: every byte but letters, digits, ".", "-"
// and "_" percent-encoded, so that "#", "?" or "%" in it cannot change the address.
std::string AddressSegment(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that a byte above 127 still gives table indexes from 0 to 15; the byte 0xE9
  // becomes "%E9".
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool IsRegularFile(const std::string& path) { return PathExists(path) && !DirectoryExists(path); }

}  // namespace

// Maps the name in the package list to the one looked for on disk: "a.mp3" becomes "a.wav". The
// last four characters are replaced, and the length test leaves a bare ".mp3" unchanged. Mixed
// case such as ".Mp3" is not recognised and stays as it is.
std::string LibraryTestController::StoredRecordingName(const std::string& name) {
  if (name.size() > 4 &&
      (name.find(".mp3") != std::string::npos || name.find(".MP3") != std::string::npos))
    return name.substr(0, name.size() - 4) + ".wav";
  return name;
}

std::string LibraryTestController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const int32_t item_id = page_kit::ReadDecimal(params["libItemID"]);
  tmpl::Template page(templatePath);
  // Set before the runner test, so the page carries the id even when nothing else can be read.
  page["LIBITEM_ID"] = item_id;
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return page.process();
  page_kit::ReadPartially([&] {
    tmpl::Loop options;
    sql::Database* db = page_kit::OpenOrNull(runner->GetSysDb());
    if (!db) {
      page["LIBITEM_OPTION"] = options;
      return;
    }
    sql::TableHandle items(db->getHandle(), kind_.item_table, kind_.item_definitions);
    // The id went through ReadDecimal, so only a number, never query text, enters the condition.
    items.open("_ID=" + std::to_string(item_id));
    sql::Record* row = items.getTopRecord();
    if (!row) {
      page["LIBITEM_OPTION"] = options;
      return;
    }
    const int32_t lib_id = static_cast<int32_t>(page_kit::RecordInt(row, "libId"));
    const int32_t book_id = static_cast<int32_t>(page_kit::RecordInt(row, "bookId"));
    page["LIB_ID"] = lib_id;
    page["BOOK_ID"] = book_id;
    const std::string unit_root = JoinPath(runner->GetAppDir(), kUnitZipFolder);

    if (kind_.recording_type != 0) {
      const std::string mp3 = page_kit::RecordText(row, "itemMp3");
      const std::string mp3_old = page_kit::RecordText(row, "itemMp3_old");
      // The local name comes from the server's package list: only a plain name is looked
      // for, and an item without one has no recording to offer.
      const std::string name = StoredRecordingName(GetFileName(mp3));
      // Relative to the unit folder and used for both the disk path and the play address, so the
      // two stay in step. Library 3 and book 7 of the listening kind give "ListenLib/3/7/mp3".
      const std::string folder = std::string(kind_.folder) + "/" + std::to_string(lib_id) + "/" +
                                 std::to_string(book_id) + "/mp3";
      const bool named = !mp3.empty() && IsPlainFileName(name);
      // `named` is tested first, so a rejected name is never joined to a path or looked up on
      // disk.
      const bool on_disk = named && IsRegularFile(JoinPath(JoinPath(unit_root, folder), name));
      // The download address uses the stored "itemMp3" text as it is, while the play address uses
      // the local ".wav" name, encoded as one segment.
      page["MP3_DOWNLOADURL"] = named ? runner->GetResourceUrl() + mp3 : std::string();
      page["MP3_PLAYURL"] =
          named ? "../" + std::string(kUnitZipFolder) + "/" + folder + "/" + AddressSegment(name)
                : std::string();
      page["MP3_FILE_STATUS"] = on_disk ? 1 : 0;
      // The column is written only when the file exists and the old value is empty or already
      // agrees. A different old value is left alone, because the file found may belong to that
      // earlier recording.
      if (on_disk && (mp3_old.empty() || mp3_old == mp3)) {
        // The column keeps the text as stored, so that it compares equal to "itemMp3" later.
        const sql::FieldValue* stored = row->getValue("itemMp3");
        row->setString("itemMp3_old", stored ? stored->asString() : std::string());
        items.updateRecord(row);
      }
    }

    library_pages::LibItemContent content;
    if (library_pages::ReadLibItem(unit_root, page_kit::RecordText(row, "itemCnt"), &content)) {
      page["HAS_CONTENT"] = 1;
      page["LIBITEM_ANSWER"] = content.answer;
      // Kinds without explanations leave this cell unset; an empty explanation shows the
      // placeholder text instead.
      if (kind_.analysis)
        page["LIBITEM_ANSWERTIP"] =
            content.analysis.empty() ? "(无)" : page_kit::FormattedTextHtml(content.analysis);
      page["LIBITEM_CONTENT"] = page_kit::FormattedTextHtml(content.content);
      options = library_pages::OptionRows(content, kind_);
    }
    // Assigned on both outcomes, so an unreadable content file still gives the template an empty
    // option loop.
    page["LIBITEM_OPTION"] = options;
  });
  return page.process();
}

}  // namespace zavenko
