// WORD arrays placed across each RAM bank boundary, every element written
// and read through a variable index: every byte must land at the element's
// own address (its low byte at one bank's end and its high byte at the next
// bank's start included), the bytes around each array must stay as they were,
// and every read must give what was written. On the 14-bit core the arrays
// are larger than any bank (an array a bank holds whole is placed inside it),
// and the element that crosses the boundary lies further in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

constexpr int kElements = 24; // far enough past each boundary for a carry into bit 8
constexpr int kArrays = 3;

// The elements of each array: kElements, or on the 14-bit core one more
// than the largest bank holds.
int ElementCount(const std::string& device) {
  if (rig::DeviceCore(device) == 16) return kElements;
  const std::map<std::string, long> f = rig::DeviceFacts(device);
  long largest = 0;
  for (int n = 0; n < f.at("RAM_BANKS") && n < 4; ++n)
    largest = std::max(largest, f.at("BANK" + std::to_string(n) + "_END") - f.at("BANK" + std::to_string(n) + "_START") + 1);
  return static_cast<int>(largest / 2 + 1);
}

struct Range {
  long start, end;
};

// The device's general-purpose RAM in the order the allocator fills it.
std::vector<Range> RamRanges(const std::string& device) {
  const std::map<std::string, long> f = rig::DeviceFacts(device);
  auto fact = [&](const std::string& name) { return f.count(name) ? f.at(name) : 0L; };
  std::vector<Range> ranges;
  if (rig::DeviceCore(device) == 16) ranges.push_back({fact("BANKA_START"), fact("BANKA_END")});
  for (int n = 0; n < fact("RAM_BANKS") && n < 16; ++n)
    ranges.push_back({fact("BANK" + std::to_string(n) + "_START"), fact("BANK" + std::to_string(n) + "_END")});
  return ranges;
}

// The number of general-purpose bytes below an address.
long Position(const std::vector<Range>& ranges, long address) {
  long count = 0;
  for (const Range& r : ranges) {
    if (address > r.end) count += r.end - r.start + 1;
    else if (address >= r.start) count += address - r.start;
  }
  return count;
}

// The value element i of array k holds.
unsigned Value(int k, int i) { return (static_cast<unsigned>(i) * 259u + static_cast<unsigned>(k) * 4096u + 17u) & 0xFFFF; }

std::string Program(const std::string& device, const std::vector<long>& pads, int elements) {
  std::string s = "DEVICE " + device + "\n";
  for (int k = 1; k <= kArrays; ++k)
    s += "DIM P" + std::to_string(k) + "[" + std::to_string(pads[k - 1]) + "] AS BYTE\nDIM WA" + std::to_string(k) +
         "[" + std::to_string(elements) + "] AS WORD\n";
  s += "DIM SE AS BYTE\nDIM IX AS BYTE\nDIM VV AS WORD\nDIM ERRS AS BYTE\nERRS = 0\nSE = $5A\n";
  for (int k = 1; k <= kArrays; ++k) {
    s += "P" + std::to_string(k) + "[0] = $C" + std::to_string(k) + "\n";
    s += "P" + std::to_string(k) + "[" + std::to_string(pads[k - 1] - 1) + "] = $A" + std::to_string(k) + "\n";
  }
  s += "FOR IX = 0 TO " + std::to_string(elements - 1) + "\n";
  for (int k = 1; k <= kArrays; ++k)
    s += "  WA" + std::to_string(k) + "[IX] = IX * 259 + " + std::to_string(k * 4096 + 17) + "\n";
  s += "NEXT\nFOR IX = 0 TO " + std::to_string(elements - 1) + "\n";
  for (int k = 1; k <= kArrays; ++k) {
    s += "  VV = WA" + std::to_string(k) + "[IX]\n";
    s += "  IF VV <> IX * 259 + " + std::to_string(k * 4096 + 17) + " THEN ERRS = ERRS + 1\n";
  }
  s += "NEXT\nbank_end:\nGOTO bank_end\n";
  return s;
}

// The last general-purpose byte of each of the first three banks a WORD
// array can cross (the access bank's end first on the 16-bit core).
std::vector<long> Boundaries(const std::vector<Range>& ranges) {
  return {ranges[0].end, ranges[1].end, ranges[2].end};
}

class ArrayBankBoundaryPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(ArrayBankBoundaryPrograms, WordArraysAcrossEveryBoundaryThroughVariableIndexes) {
  const std::string device = GetParam();
  const std::vector<Range> ranges = RamRanges(device);
  ASSERT_GE(ranges.size(), 4u);
  const int elements = ElementCount(device);
  // Where the first pad lands, with the same statements.
  rig::TempDir probeDir;
  const rig::Compilation probe = rig::CompileBasic(probeDir, "PROBE.BAS", Program(device, {1, 1, 1}, elements));
  ASSERT_TRUE(probe.Succeeded()) << probe.ResultText();
  const long start = static_cast<long>(probe.assembly.symbols.Value("P1"));
  // Offset 0: element 0 has its low byte at the bank's last byte and its
  // high byte in the next bank; offset 1: element 1 starts the next bank.
  for (long offset : {0L, 1L}) {
    SCOPED_TRACE(device + " offset " + std::to_string(offset));
    // The element of each array that lies at the boundary: element 0, or on
    // the 14-bit core the one that starts the array right after a pad of two
    // or three bytes (leaving room for the arrays after it).
    std::vector<long> pads;
    std::vector<int> crossing;
    long next = Position(ranges, start);
    for (long end : Boundaries(ranges)) {
      const long at = Position(ranges, end - offset);
      const int element =
          rig::DeviceCore(device) == 16 ? 0 : static_cast<int>(std::clamp((at - next - 2) / 2, 0L, elements - 1L));
      crossing.push_back(element);
      pads.push_back(at - 2 * element - next);
      next = at - 2 * element + 2 * elements;
    }
    for (long pad : pads) ASSERT_GE(pad, 2);
    rig::TempDir dir;
    const std::string source = Program(device, pads, elements);
    const rig::Compilation c = rig::CompileBasic(dir, "BANKS.BAS", source);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText() << "\n" << source;
    const rig::SimResult run = rig::RunToLabel(c.assembly, "bank_end", 2'000'000);
    ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 3000);
    const auto& symbols = c.assembly.symbols;
    for (int k = 1; k <= kArrays; ++k) {
      const std::string name = "WA" + std::to_string(k);
      const std::string across = name + "#" + std::to_string(crossing[static_cast<std::size_t>(k - 1)]);
      ASSERT_EQ(static_cast<long>(symbols.Value(across)), Boundaries(ranges)[static_cast<std::size_t>(k - 1)] - offset)
          << across;
      for (int i = 0; i < elements; ++i) {
        const std::string element = name + "#" + std::to_string(i);
        const unsigned want = Value(k, i);
        EXPECT_EQ(run.At(static_cast<std::uint32_t>(symbols.Value(element))), want & 255) << element;
        EXPECT_EQ(run.At(static_cast<std::uint32_t>(symbols.Value(element + "H"))), want >> 8) << element << "H";
      }
      const std::string pad = "P" + std::to_string(k);
      EXPECT_EQ(run.Byte(pad + "#0"), 0xC0 + k) << pad;
      EXPECT_EQ(run.Byte(pad + "#" + std::to_string(pads[static_cast<std::size_t>(k - 1)] - 1)), 0xA0 + k) << pad;
    }
    EXPECT_EQ(run.Byte("SE"), 0x5A);
    EXPECT_EQ(run.Byte("ERRS"), 0) << "reads that gave another value";
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ArrayBankBoundaryPrograms, ::testing::Values("16F877A", "18F452"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
