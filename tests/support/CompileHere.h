#pragma once
// A compile in the test's own process, as the command line `tavrin PATH`
// runs it but without the assembler unless asked: thousands of programs cost
// a few seconds. The compiler's state is made anew for each.
#include <map>
#include <memory>
#include <string>

#include "tests/rig/TempDir.h"

namespace platform {
class ProgressView;
}

namespace support {

// Writes source as dir/name, compiles it and returns the text of its result
// file ("(no result file)" when there is none). With assemble the assembler
// runs too; a view given is the progress view the compile draws into.
std::string CompileHere(const rig::TempDir& dir, const std::string& name, const std::string& source,
                        bool assemble = false, std::shared_ptr<platform::ProgressView> view = nullptr);

// Every file a compile left in the folder, by name, but the source (`name`);
// the files are taken away, so that the next compile starts from the source
// alone.
std::map<std::string, std::string> TakeOutputs(const rig::TempDir& dir, const std::string& name);

// Fails, naming `what`, where the files of two compiles differ: one made the
// plain way, the other with `change` ("the skip").
void ExpectSameOutputs(const std::map<std::string, std::string>& plain,
                       const std::map<std::string, std::string>& changed, const std::string& change,
                       const std::string& what);

}  // namespace support
