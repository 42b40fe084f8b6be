// The rows of the library blocks name routines by their labels: each label a
// row names is a key of the request set a generator can ask for, and each
// #DISABLE keyword one the directive knows, so no disable test of a row is
// lost to a typo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "declarations/EnableDisable.h"
#include "library/BlockOrder.h"
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

namespace {

TEST(LibraryBlockRows, EveryLabelAndKeywordOfARowIsAKeyOfItsSet) {
  const std::vector<LibraryBlockTable> tables = LibraryBlockTables();
  std::size_t rows = 0, guarded = 0;
  for (const LibraryBlockTable& table : tables) {
    for (std::size_t i = 0; i < table.count; ++i) {
      const LibraryBlockRow& row = table.rows[i];
      ++rows;
      EXPECT_GE(FindRequestKey(row.name.substr(0, row.name.find('/'))), 0) << row.name;
      if (!row.guard.empty()) {
        ++guarded;
        EXPECT_GE(FindRequestKey(row.guard), 0) << row.name << " guard " << row.guard;
      }
      for (std::string_view helper : row.helpers) {
        if (!helper.empty()) {
          EXPECT_GE(FindRequestKey(helper), 0) << row.name << " helper " << helper;
        }
      }
      if (!row.disable.empty()) {
        EXPECT_TRUE(IsDisableKeyword(row.disable)) << row.name << " disable " << row.disable;
      }
    }
  }
  EXPECT_GT(rows, 300u);
  EXPECT_GT(guarded, 250u);
}

TEST(LibraryBlockRows, ALabelFindsTheRequestAGeneratorMakes) {
  EXPECT_GE(FindRequestKey("dl@ms"), 0);
  EXPECT_GE(FindRequestKey("Ee@rd"), 0);
  EXPECT_EQ(FindRequestKey("ee@rd"), FindRequestKey("Ee@rd"));
  EXPECT_GE(FindRequestKey("FLO@0832U"), 0);
  EXPECT_GE(FindRequestKey("dig"), 0);
  EXPECT_EQ(FindRequestKey("no@such"), -1);
  EXPECT_EQ(FindRequestKey(""), -1);
  EXPECT_TRUE(IsDisableKeyword("DELAYMS"));
  EXPECT_FALSE(IsDisableKeyword("delayms"));
  EXPECT_FALSE(IsDisableKeyword(""));
}

// A block the order names for a core without a row there would write
// nothing where a program asked for it.
TEST(BlockOrder, EveryBlockWithoutAWriterHasARowOnEachOfItsCores) {
  EXPECT_EQ(BlockOrderFault(), "");
}

} // namespace
