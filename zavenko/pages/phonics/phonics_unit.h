// What the phonics unit pages share: the unit's "list.xml" read from its unpacked folder,
// the addresses of its pictures, sounds and video, the space-separated word lists, the
// per-render shuffle and the unit data handed to the page script. IO thread; reads one file,
// keeps its parsed form by its bytes and nothing else but the test seed.
#pragma once

#include <cstdint>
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

// One "item" of a unit as its frames read it. Each text is that of the item's first child of
// its name ("" when it has none) and points into the unit's document.
struct UnitItem {
  int32_t sid = 0;  // "sid" read as page_kit::ReadDecimal reads it
  std::string_view content = "", image = "", play_url = "";
  // The words of "choices" and "choiceWavs" (SplitWords).
  std::vector<std::string_view> choices, choice_wavs;
};

// A unit's "list.xml" parsed, with its items' texts found once: the frames of a unit are
// opened again and again, and each walk of the document would find the same texts.
struct Unit {
  pugi::xml_document doc;
  std::string_view name = "";   // "unitName" of the root "xml"
  std::vector<UnitItem> items;  // the "item" children of its "items", in order
};

// "list.xml" of the unit below `app_dir`, read; null when the folder "unit_zip_dl" is
// missing, or the file is missing, too big or not well-formed XML. The parsed unit is kept for
// as long as the file's bytes stay the same.
std::shared_ptr<const Unit> LoadUnit(const std::string& app_dir, int32_t unit_type,
                                     int32_t unit_id);

// The text of the first child element `name` of `node`; "" when there is none.
std::string ChildText(const pugi::xml_node& node, const char* name);

// Writes the unit's file addresses as parts of the page script's JSON strings
// (JsonSink::TextPart): a unit names a thousand files, so the folder's part is escaped once.
class UnitFileWriter {
 public:
  UnitFileWriter(int32_t unit_type, int32_t unit_id);
  // A picture name with an extension becomes the unit file's page address; a name without
  // one stays as it is (an empty name stays empty). A name that could leave the unit folder
  // writes nothing.
  void Picture(std::string_view picture, JsonSink& out);
  // The download keeps each sound as a WAV: the name loses its last "." and what follows, and
  // gains ".wav". Nothing when the resulting name could leave the unit folder.
  void Sound(std::string_view sound, JsonSink& out);

 private:
  void File(std::string_view name, JsonSink& out);

  std::string folder_;
  std::string name_;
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
