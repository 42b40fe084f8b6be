/*
 * Runs the compiler inside the test process on a source written to a temporary folder and hands
 * back the text of the result file. The comparison helper builds on that: it compiles one source
 * twice in the same folder, under two values of a setting, and collects and deletes the outputs
 * after each run. The two sets of files are then compared by name and content.
 */
#include "tests/support/CompileHere.h"

#include "driver/CompileDriver.h"
#include "driver/StartUp.h"
#include "platform/Files.h"
#include "platform/ProgressView.h"
#include "state/CompilerState.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace support {

std::string CompileHere(const rig::TempDir& dir, const std::string& name, const std::string& source, bool assemble,
                        std::shared_ptr<platform::ProgressView> view) {
  const std::string path = dir.Write(name, source);
  // The reset has to come first, as the view, the parsed command line, the banner and the
  // assembler switch are all put into the fresh state.
  ResetCompilerState();
  if (view) State().Progress = std::move(view);
  ParseCommandLine({path}, TAVRIN_BINARY_DIR);
  State().Banner = MakeBanner();
  State().RunTheAssembler = assemble;
  CompileProgram();
  const std::string result = path.substr(0, path.size() - platform::ExtensionOf(path).size()) + ".QMR";
  return platform::ReadWholeFile(result).value_or("(no result file)");
}

namespace {

// Every file a compile of `name` left in the folder, by name; the files are
// taken away, so that the next compile starts from the source alone.
std::map<std::string, std::string> TakeOutputs(const rig::TempDir& dir, const std::string& name) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string file = entry.path().filename().string();
    if (file == name || !entry.is_regular_file()) continue;
    // Read before the removal on the next line; an unreadable file still gets an entry, so its
    // name takes part in the comparison.
    files[file] = platform::ReadWholeFile(entry.path().string()).value_or("(unreadable)");
    std::filesystem::remove(entry.path());
  }
  return files;
}

}  // namespace

void ExpectSameEitherWay(const std::string& source, const std::function<void(bool)>& setting,
                         const std::string& change, const std::string& what) {
  rig::TempDir dir;
  // Called before CompileHere resets the compiler state, so the setting must live somewhere that
  // outlasts the reset. It is left at true on return.
  setting(false);
  CompileHere(dir, "PROG.BAS", source);
  const std::map<std::string, std::string> plain = TakeOutputs(dir, "PROG.BAS");
  setting(true);
  CompileHere(dir, "PROG.BAS", source);
  const std::map<std::string, std::string> changed = TakeOutputs(dir, "PROG.BAS");
  // Without this check, two compiles that both wrote nothing would count as equal.
  EXPECT_FALSE(plain.empty()) << what;
  for (const auto& [name, text] : plain) {
    const auto other = changed.find(name);
    if (other == changed.end()) {
      ADD_FAILURE() << what << ": " << name << " is written only without " << change;
      continue;
    }
    if (other->second != text) ADD_FAILURE() << what << ": " << name << " differs with " << change;
  }
  // The loop above sees only names from the first compile; this one catches files that the second
  // compile added.
  for (const auto& [name, text] : changed)
    if (!plain.count(name)) ADD_FAILURE() << what << ": " << name << " is written only with " << change;
}

}  // namespace support
