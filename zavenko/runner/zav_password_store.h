// Remembered passwords. "sys.db" lies in the program folder, beside the pages, so a password
// that the user asks the program to remember is stored enciphered with a secret of this
// installation. The secret lives in the user's configuration folder ($XDG_CONFIG_HOME, or
// ~/.config, then "zavclient"), in a file only the user may read. The first start writes it
// whole or not at all, and starts that race for it end up sharing one key. A key folder of
// the user's that others may enter is tightened to 0700; a link or another user's folder is
// refused (nothing is remembered then). The stored form starts
// with a control character that no typed password contains, so the sign-in can tell the two
// apart. Any thread may call these functions.
#pragma once

#include <string>

namespace zavenko {

// The file that holds the installation secret.
std::string InstallationSecretPath();

// The stored form of `password`, or "" when the secret cannot be read or made (nothing is
// then remembered).
std::string EncipherRememberedPassword(const std::string& password);

// True when `text` has the stored form's marker (whether or not it deciphers).
bool IsRememberedPasswordForm(const std::string& text);

// The clear password of a stored form; false for a text without the marker, a damaged or
// altered text, or a secret that cannot be read.
bool DecipherRememberedPassword(const std::string& stored, std::string* password);

}  // namespace zavenko
