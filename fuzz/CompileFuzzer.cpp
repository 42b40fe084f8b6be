// libFuzzer target: one source text through the whole compiler in this
// process (loading, the four passes with every statement compiler, the
// checks, the .ASM, .STR and library writers and the result file), with the
// compiler's state made anew for each input. The assembler is not run: what
// is searched for are faults of the compiler itself (crashes, hangs, leaks,
// undefined behaviour), and a run of gpasm per input would leave too few
// inputs per second.
//
//   build-fuzz/tavrin_fuzz -max_total_time=600 build-fuzz/corpus fuzz/corpus fuzz/regressions
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/CompileDriver.h"
#include "state/CompilerState.h"
#include "driver/StartUp.h"
#include "platform/Files.h"

namespace {

// This process's own folder for the source and the files written beside it.
std::string g_folder;

void RemoveFolder() {
  std::error_code ignored;
  if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  g_folder = pattern;
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source = g_folder + "/FUZZ.BAS";
  if (!platform::WriteWholeFile(source, std::string_view(reinterpret_cast<const char*>(data), size))) std::abort();
  // Dated back: the loader watches a source written a moment ago for a save
  // still under way, a wait every input would pay.
  const timespec written[2] = {{0, UTIME_OMIT}, {1, 0}};
  utimensat(AT_FDCWD, source.c_str(), written, 0);
  ResetCompilerState();
  ParseCommandLine({source}, platform::ExecutableFolder());
  State().Banner = MakeBanner();
  State().RunTheAssembler = false;
  CompileProgram();
  return 0;
}
