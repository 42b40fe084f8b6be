#pragma once
// A compile in the test's own process, as the command line `tavrin PATH`
// runs it but without the assembler unless asked: thousands of programs cost
// a few seconds. The compiler's state is made anew for each.
#include <functional>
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

// Compiles the source with `setting(false)` and then with `setting(true)`,
// and fails, naming `what`, where the files of the two compiles differ
// (`change` names what `setting(true)` does: "the skip").
void ExpectSameEitherWay(const std::string& source, const std::function<void(bool)>& setting,
                         const std::string& change, const std::string& what);

}  // namespace support
