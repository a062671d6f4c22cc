// Sole owner of a libsndfile handle (sf_open, sf_open_fd): sf_close runs when the owner
// goes, on every path. A writer that must see a failing close closes it itself:
// sf_close(file.release()).
#pragma once

#include <sndfile.h>

#include <memory>

namespace zavenko {

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using UniqueSndfile = std::unique_ptr<SNDFILE, SndfileCloser>;

}  // namespace zavenko
