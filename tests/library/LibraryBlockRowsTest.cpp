// The rows of the library blocks name routines by their labels: each label a
// row names is one a generator can ask for, and each #DISABLE keyword one the
// directive knows, so no request or disable test of a row is lost to a typo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

namespace {

TEST(LibraryBlockRows, EveryLabelAndKeywordOfARowAnswersToAFlag) {
  const std::vector<LibraryBlockTable> tables = LibraryBlockTables();
  std::size_t rows = 0, guarded = 0;
  for (const LibraryBlockTable& table : tables) {
    for (std::size_t i = 0; i < table.count; ++i) {
      const LibraryBlockRow& row = table.rows[i];
      ++rows;
      if (!row.guard.empty()) {
        ++guarded;
        EXPECT_NE(FindRoutineFlag(row.guard), nullptr) << row.name << " guard " << row.guard;
      }
      for (std::string_view helper : row.helpers) {
        if (!helper.empty()) {
          EXPECT_NE(FindRoutineFlag(helper), nullptr) << row.name << " helper " << helper;
        }
      }
      if (!row.disable.empty()) {
        EXPECT_NE(FindDisableKeyword(row.disable), nullptr) << row.name << " disable " << row.disable;
      }
    }
  }
  EXPECT_GT(rows, 300u);
  EXPECT_GT(guarded, 250u);
}

TEST(LibraryBlockRows, ALabelFindsTheRequestFlagAGeneratorSets) {
  EXPECT_EQ(FindRoutineFlag("dl@ms"), &LibraryRequestFlags::NeedDl_ms);
  EXPECT_EQ(FindRoutineFlag("Ee@rd"), &LibraryRequestFlags::NeedEe_rd);
  EXPECT_EQ(FindRoutineFlag("ee@rd"), &LibraryRequestFlags::NeedEe_rd);
  EXPECT_EQ(FindRoutineFlag("FLO@0832U"), &LibraryRequestFlags::NeedFLO_0832U);
  EXPECT_EQ(FindRoutineFlag("dig"), &LibraryRequestFlags::NeedDig);
  EXPECT_EQ(FindRoutineFlag("no@such"), nullptr);
  EXPECT_EQ(FindRoutineFlag(""), nullptr);
  EXPECT_EQ(FindDisableKeyword("DELAYMS"), &LibraryDisableFlags::DisableDELAYMS);
  EXPECT_EQ(FindDisableKeyword("delayms"), nullptr);
  EXPECT_EQ(FindDisableKeyword(""), nullptr);
}

} // namespace
