// Parts of the 12-bit library kept and written again (library/KeptParts.h):
// the macros written for a run of records, kept, against the macros written
// anew for each; and the names a trial text refers to, read line by line
// once, against the text read anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/Library12Parts.h"
#include "library/Library_12.h"
#include "tests/support/LibrarySim12.h"

namespace {

LibraryVariable* Row(LibraryContext& ctx, const std::string& name) {
  for (LibraryVariable& row : ctx.variables)
    if (row.name == name) return &row;
  return nullptr;
}

// Records that differ in what the macros read: the device, the rows they
// name moved (ZQ4 set aside, OPTION_REG sharing a byte) or missing, the
// watchdog and the code space.
std::vector<LibraryContext> Records(const rig::TempDir& dir) {
  std::vector<LibraryContext> records;
  for (const char* device : {"12F509", "16F505", "10F202"}) {
    LibraryContext ctx = lib12::Context(dir, device, true);
    ctx.trial = true;
    records.push_back(ctx);
    Row(ctx, "ZQ4")->address = 0x1010;
    records.push_back(ctx);
    Row(ctx, "OPTION_REG")->address = Row(ctx, "TRISB")->address;
    records.push_back(ctx);
    ctx.watchdog = true;
    records.push_back(ctx);
    ctx.codeSize /= 2;
    records.push_back(ctx);
    ctx.variables.erase(ctx.variables.begin() + (Row(ctx, "ZQ4") - ctx.variables.data()));
    records.push_back(ctx);
  }
  return records;
}

struct Written {
  std::string text;
  std::uint32_t words;
  LibraryContext after;
};

template <typename Write>
Written WriteWith(LibraryContext ctx, Write write) {
  Written out{"", 0, {}};
  {
    LibraryWriter w(ctx, k12);
    w.Open();
    write(w, Library12FrameOf(ctx));
    out.text = w.Written();
    out.words = w.WordCount();
  }
  out.after = std::move(ctx);
  return out;
}

TEST(LibraryKeptParts, KeptMacrosAreTheMacrosWrittenAnew) {
  rig::TempDir dir;
  const std::vector<LibraryContext> records = Records(dir);
  // Each record twice, in two orders, so that kept parts are both found
  // and refused.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < records.size(); ++i) order.push_back(i);
  for (std::size_t i = records.size(); i-- > 0;) order.push_back(i);
  for (const std::size_t i : order) {
    SCOPED_TRACE("record " + std::to_string(i));
    const Written kept = WriteWith(records[i], WriteMacros12);
    const Written anew = WriteWith(records[i], WriteMacros12Anew);
    EXPECT_EQ(kept.text, anew.text);
    EXPECT_EQ(kept.words, anew.words);
    EXPECT_EQ(kept.after.usedNames, anew.after.usedNames);
    EXPECT_EQ(kept.after.unknownNames, anew.after.unknownNames);
    EXPECT_EQ(kept.after.messages, anew.after.messages);
    EXPECT_EQ(kept.after.errorCount, anew.after.errorCount);
  }
  // The record without ZQ4 names it as a row it lacks, kept or not.
  const Written missing = WriteWith(records[5], WriteMacros12);
  EXPECT_EQ(missing.after.unknownNames, std::vector<std::string>{"ZQ4"});
}

// A part written inside another: the outer part's lookups hold the inner
// part's, whether the inner one was written anew or again.
TEST(LibraryKeptParts, AnOuterPartHoldsTheLookupsOfAnInnerOne) {
  rig::TempDir dir;
  LibraryContext ctx = lib12::Context(dir, "12F509");
  ctx.trial = true;
  LibraryWriter w(ctx, k12);
  w.Open();
  const WrittenPart inner = w.RecordPart([&] { w.Text(w.Expand("\tclrf {ZQ4}")); });
  const WrittenPart outer = w.RecordPart([&] {
    w.Text(w.Expand("\tclrf {ZQ0}"));
    EXPECT_TRUE(w.WriteAgain(inner));
  });
  ASSERT_EQ(outer.lookups.size(), 2u);
  EXPECT_EQ(outer.lookups[1].name, "ZQ4");
  EXPECT_EQ(outer.text, "\tclrf " + std::to_string(Row(ctx, "ZQ0")->address) + "\n" + inner.text);
  Row(ctx, "ZQ4")->address += 1;
  EXPECT_FALSE(w.WriteAgain(inner));
  EXPECT_FALSE(w.WriteAgain(outer));
}

TEST(LibraryKeptParts, TextNamesReadOnceAreTheNamesReadAnew) {
  rig::TempDir dir;
  std::vector<std::string> texts = {
      "A = 5\nB equ 6\n\tmovwf A ; C\nlabel\tgoto label\n\tmovwf A\n\n",
      "A = 5\nB = A + D\n\tmovwf B\n",
  };
  for (LibraryContext ctx : Records(dir)) {
    ctx.requests.Request("go@sub");
    ctx.requests.Request("dl@ms");
    texts.push_back(TrialLibrary12(ctx).trialText);
  }
  for (const std::string& text : texts) EXPECT_EQ(LibraryTextNames(text), LibraryTextNamesAnew(text)) << text;
  for (const std::string& text : texts) EXPECT_EQ(LibraryTextNames(text), LibraryTextNamesAnew(text)) << text;
}

}  // namespace
