// libFuzzer target for deep nesting: the input's first line is repeated far
// past the block nesting limit, then its other lines follow, each repeated as
// often, and the whole compiles as in CompileFuzzer.cpp. Inputs short enough
// for the mutator thus reach depths no 4 KB program could: the compiler must
// end with its nesting error (or whatever else the lines deserve), never a
// crash or a stack overflow.
//
//   build-fuzz/tavrin_fuzz_nesting -max_total_time=60 build-fuzz/nesting-corpus fuzz/nesting
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/CompileDriver.h"
#include "driver/LineLoop.h"
#include "driver/StartUp.h"
#include "platform/Files.h"
#include "state/CompilerState.h"

namespace {

std::string g_folder;

void RemoveFolder() {
  std::error_code ignored;
  if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
}

// Each line of the input repeated this often: past the limit, with room.
constexpr std::size_t kRepeats = kMaxBlockNesting + kMaxBlockNesting / 2;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / "tavrin-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  g_folder = pattern;
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string source = "DEVICE 18F452\nDIM A AS BYTE\nDIM B AS WORD\n";
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string line = std::string(input.substr(start, end - start)) + "\n";
    for (std::size_t i = 0; i < kRepeats; ++i) source += line;
    start = end + 1;
  }
  const std::string path = g_folder + "/NEST.BAS";
  if (!platform::WriteWholeFile(path, source)) std::abort();
  // Dated back: the loader watches a source written a moment ago for a save
  // still under way, a wait every input would pay.
  const timespec written[2] = {{0, UTIME_OMIT}, {1, 0}};
  utimensat(AT_FDCWD, path.c_str(), written, 0);
  ResetCompilerState();
  ParseCommandLine({path}, platform::ExecutableFolder());
  State().Banner = MakeBanner();
  State().RunTheAssembler = false;
  CompileProgram();
  return 0;
}
