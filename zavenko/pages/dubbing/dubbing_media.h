// Addresses of a dubbing unit's media as its page loads them: the unit folder's address from
// anywhere ("vidavo://webapps/unit_zip_dl/<type>/<id>/") and the file's name percent-encoded
// from its UTF-8 bytes, so that a blank, "#" or "?" in a name stays part of the name. A name
// from the unit's files that is not one plain file name gets no address ("").
#pragma once

#include <cstdint>
#include <string>

namespace zavenko {
namespace dubbing {

std::string UnitMediaAddress(int32_t unit_type, int32_t unit_id, const std::string& name);

// A contest resource's folder, "unit_zip_dl/AcitivityRes/<file id>" under `app_dir`, and the
// address of one of its files; "" for a file id or a name that is not one plain file name.
std::string ActivityFolderPath(const std::string& app_dir, const std::string& file_id);
std::string ActivityMediaAddress(const std::string& file_id, const std::string& name);

}  // namespace dubbing
}  // namespace zavenko
