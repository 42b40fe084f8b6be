// The progress view of a whole compile, drawn into a file: the device, the
// code and the variables used are shown once known, and at "COMPILE
// SUCCESSFUL" the bar is full and both counts stand in the view.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/Files.h"
#include "platform/ProgressView.h"
#include "tests/rig/Rig.h"
#include "tests/support/CompileHere.h"

namespace {

TEST(CompileProgress, TheLastViewShowsTheCountsAndAFullBar) {
  rig::TempDir dir;
  const int fd = open(dir.File("screen").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  auto view = std::make_shared<platform::ProgressView>(fd, true, std::chrono::milliseconds(0));
  const std::string result = support::CompileHere(
      dir, "BLINK.BAS", "DEVICE 16F628A\nDIM A AS BYTE\nAgain:\nHIGH PORTB.0\nDELAYMS 100\nINC A\nGOTO Again\n",
      true, view);
  view.reset();
  close(fd);
  ASSERT_EQ(result.rfind("16F628A,", 0), 0u) << result;
  const std::string words = result.substr(8, result.find(',', 8) - 8);
  const std::string screen = platform::ReadWholeFile(dir.File("screen")).value_or("");
  // The last view drawn: from the last time the cursor stepped back up.
  const std::string last = screen.substr(screen.rfind("\x1b[") == std::string::npos ? 0 : screen.rfind("A\r\x1b[K"));
  EXPECT_NE(last.find("COMPILE SUCCESSFUL"), std::string::npos) << last;
  EXPECT_NE(last.find("] 100%"), std::string::npos) << last;
  EXPECT_NE(last.find("Code Used:      " + words + " words of 2048\n"), std::string::npos) << last;
  EXPECT_NE(last.find("Variables Used: "), std::string::npos) << last;
  // The variables were shown before the assembler ran, the device from the
  // passes on.
  const std::size_t assembling = screen.find("ASSEMBLING WITH GPASM");
  ASSERT_NE(assembling, std::string::npos);
  EXPECT_NE(screen.rfind("Variables Used: ", assembling), std::string::npos);
  const std::size_t mnemonics = screen.find("CREATING MNEMONICS");
  ASSERT_NE(mnemonics, std::string::npos);
  EXPECT_NE(screen.rfind("Device Used:    16F628A", mnemonics), std::string::npos);
}

}  // namespace
