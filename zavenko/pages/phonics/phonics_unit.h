// What the phonics unit pages share: the unit's "list.xml" read from its unpacked folder,
// the addresses of its pictures, sounds and video, the space-separated word lists, the
// per-render shuffle and the unit data handed to the page script. IO thread; reads one file,
// keeps its parsed form by its bytes and nothing else but the test seed.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <pugixml.hpp>
#include <random>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zavenko/pages/phonics/phonics_json_sink.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace phonics {

// A file a unit names, as its frames address it. `json`, then ".wav" for a sound, is the
// file's name as part of a page script's JSON string (page_kit::AppendScriptJsonStringPart).
struct UnitFile {
  enum class Place : uint8_t {
    kNowhere,     // a name that could leave the unit folder: nothing is written
    kInFolder,    // a file of the unit's folder
    kAsItStands,  // a picture name without an extension, written as it is
  };
  Place place = Place::kNowhere;
  bool wav = false;  // a sound, kept as a WAV
  std::string_view json = "";
};

// One "item" of a unit as its frames write it. Each text is that of the item's first child
// of its name ("" when it has none), as part of a JSON string.
struct UnitItem {
  int32_t sid = 0;  // "sid" read as page_kit::ReadDecimal reads it
  std::string_view content = "";
  UnitFile image, sound;  // "image" and "playUrl"
  // The words of "choices" and the sounds of "choiceWavs" (SplitWords).
  std::vector<std::string_view> choices;
  std::vector<UnitFile> choice_sounds;
};

// A unit's "list.xml" parsed, its items' texts found, checked and escaped once: the frames of
// a unit are opened again and again, and each render would find the same texts.
struct Unit {
  pugi::xml_document doc;
  std::string_view name = "";   // "unitName" of the root "xml", as part of a JSON string
  std::vector<UnitItem> items;  // the "item" children of its "items", in order
  // The texts that needed an escape, escaped; the views above point into them or into `doc`.
  std::deque<std::string> escaped;
};

// "list.xml" of the unit below `app_dir`, read; null when the folder "unit_zip_dl" is
// missing, or the file is missing, too big or not well-formed XML. The parsed unit is kept for
// as long as the file's bytes stay the same.
std::shared_ptr<const Unit> LoadUnit(const std::string& app_dir, int32_t unit_type,
                                     int32_t unit_id);

// The text of the first child element `name` of `node`; "" when there is none.
std::string ChildText(const pugi::xml_node& node, const char* name);

// A picture name with an extension is the unit file of that name; a name without one stays
// as it is (an empty name stays empty). A name that could leave the unit folder is nowhere.
// `escaped` keeps the escaped name when it needs one.
UnitFile PictureFile(std::string_view picture, std::deque<std::string>* escaped);
// The download keeps each sound as a WAV: the name loses its last "." and what follows, and
// gains ".wav". Nowhere when the resulting name could leave the unit folder.
UnitFile SoundFile(std::string_view sound, std::deque<std::string>* escaped);

// Writes a unit's files into a page script's JSON strings: a unit names a thousand files, so
// the folder's part is escaped once.
class UnitFolder {
 public:
  UnitFolder(int32_t unit_type, int32_t unit_id);
  void Write(const UnitFile& file, JsonSink& out) const {
    switch (file.place) {
      case UnitFile::Place::kNowhere:
        return;
      case UnitFile::Place::kInFolder:
        out.Raw(folder_);
        break;
      case UnitFile::Place::kAsItStands:
        break;
    }
    out.Raw(file.json);
    if (file.wav) out.Raw(".wav");
  }

 private:
  std::string folder_;
};

// The video's address from anywhere ("vidavo://webapps/unit_zip_dl/<type>/<id>/..."), each
// part of its path percent-encoded; "" when `file` is not a safe relative path.
std::string VideoAddress(int32_t unit_type, int32_t unit_id, const std::string& file);

// The parts of a text split at single spaces, empty parts dropped, into `parts`.
void SplitWords(std::string_view text, std::vector<std::string_view>* parts);

// The generator of one render, seeded once from the system's entropy source (or the pinned
// test seed).
std::mt19937_64 RenderGenerator();
// Pins the seed of every later render; nullopt gives the entropy source back.
void SetShuffleSeedForTesting(std::optional<uint64_t> seed);
// The positions 0 .. n-1 in an order drawn from `generator`.
std::vector<size_t> ShuffledOrder(size_t n, std::mt19937_64& generator);
// The same into `order`, whose room is kept from item to item.
void ShuffledOrder(size_t n, std::mt19937_64& generator, std::vector<size_t>* order);

// Sets "LIST_XMLDATA" to `unit`, a JSON text written for a script data block (its strings
// through page_kit::AppendScriptJsonString).
void SetUnitData(tmpl::Template& page, std::string unit);

}  // namespace phonics
}  // namespace zavenko
