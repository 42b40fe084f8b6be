// The table statements' rows (LOOKUP, LOOKDOWN and their long forms, BRANCH,
// BRANCHL, ON ... GOTO): each keyword has one row on each core it is
// compiled on, and each row's entry form is sound on every core it serves.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "state/CoreRecord.h"
#include "statements/flow/JumpTableCode.h"
#include "statements/lists/ListStatementRows.h"

namespace {

bool IsTableRow(const ListStatementRow& row) {
  return row.device == ListDevice::CodeTable || row.device == ListDevice::JumpTable;
}

TEST(TableRows, EveryRowHasASoundEntryOnEveryCoreItServes) {
  int rows = 0;
  for (const ListStatementRow& row : ListRows()) {
    if (!IsTableRow(row)) continue;
    ++rows;
    for (CoreSet core : {k12, k14, k16}) {
      if ((row.cores & core) == kNoCore) continue;
      const CoreRecord& record = CoreRecordOf(core);
      EXPECT_EQ(TableEntryFault(row.entry.On(record), record), "") << row.keyword << " on the " << record.kind
                                                                     << "-bit core";
    }
  }
  EXPECT_GT(rows, 0);
}

TEST(TableRows, EachKeywordHasOneRowPerCore) {
  std::map<std::string, int> seen;  // keyword -> the cores its rows serve
  for (const ListStatementRow& row : ListRows()) {
    int& cores = seen[row.keyword];
    EXPECT_EQ(cores & row.cores, 0) << row.keyword << " has two rows for a core";
    cores |= row.cores;
  }
  for (const char* keyword : {"LOOKUP", "LOOKDOWN", "LOOKUPL", "LOOKDOWNL", "BRANCH", "BRANCHL", "ON GOTO", "ON GOTOL"})
    EXPECT_EQ(seen[keyword], kAllCores) << keyword;
  EXPECT_EQ(seen["ON GOSUB"], k16);
}

TEST(TableRows, AFaultyEntryIsFound) {
  const CoreRecord& core16 = CoreRecordOf(k16);
  const CoreRecord& core14 = CoreRecordOf(k14);
  EXPECT_NE(TableEntryFault("", core14), "");
  EXPECT_NE(TableEntryFault("Retlw v; Movlw v", core14), "");
  EXPECT_NE(TableEntryFault("PageBits L; Goto L", core16), "");
  EXPECT_NE(TableEntryFault("Bra L", core14), "");
  EXPECT_EQ(TableEntryFault("Retlw high L; Retlw low L", core14), "");
}

}  // namespace
