#pragma once
// A private temporary folder for one test: tests run in parallel, so every
// file a test makes lives in its own folder. The folder is removed at the end
// unless TAVRIN_KEEP_TEMP is set in the environment (for looking at a failure).
#include <string>

namespace rig {

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }

  // The full path of a file in the folder.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Writes text to a file in the folder (as it stands: no line-end changes)
  // and returns its full path.
  std::string Write(const std::string& name, const std::string& text) const;

private:
  std::string path_;
};

} // namespace rig
