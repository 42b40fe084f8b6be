#include "tests/support/CompileHere.h"

#include "driver/CompileDriver.h"
#include "driver/StartUp.h"
#include "platform/Files.h"
#include "platform/ProgressView.h"
#include "state/CompilerState.h"
#include "tests/support/Paths.h"

namespace support {

std::string CompileHere(const rig::TempDir& dir, const std::string& name, const std::string& source, bool assemble,
                        std::shared_ptr<platform::ProgressView> view) {
  const std::string path = dir.Write(name, source);
  ResetCompilerState();
  if (view) State().Progress = std::move(view);
  ParseCommandLine({path}, TAVRIN_BINARY_DIR);
  State().Banner = MakeBanner();
  State().RunTheAssembler = assemble;
  CompileProgram();
  const std::string result = path.substr(0, path.size() - platform::ExtensionOf(path).size()) + ".QMR";
  return platform::ReadWholeFile(result).value_or("(no result file)");
}

}  // namespace support
