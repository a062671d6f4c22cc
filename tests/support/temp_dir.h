// A temporary folder for one test, removed with everything in it when the object goes.
#pragma once

#include <string>

namespace zavtest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's path, ending in "/" like the program folder.
  const std::string& path() const { return path_; }
  // path() + relative; creates no file.
  std::string Join(const std::string& relative) const { return path_ + relative; }
  // Writes `bytes` to path() + relative, creating parent folders; throws when it cannot.
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;

 private:
  std::string path_;
};

}  // namespace zavtest
