// Arrays that would run on across a bank gap, laid one after another, while a
// bank could hold them whole: the allocator places each inside one bank (the
// next bank, or ahead of the variables declared before it when only an
// earlier bank is large enough), and the variables declared after it fill
// the bytes it left. Its elements are then reached through FSR alone, never
// through the library's address mapping (find@address on the 12-bit core,
// get@array and put@array on the 14-bit core). Each program fills its arrays
// by a variable index and reads them back, in gpsim; every scalar holds a
// sentinel, and every byte has an address of its own inside a bank.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/LibrarySim.h"

namespace {

struct Decl {
  const char* name;
  int count; // elements; 0 for a scalar
  bool word;
};

struct PlacementCase {
  const char* name;
  const char* device;
  std::vector<Decl> decls;   // after IX, VB, VW and ERRS
  const char* split;         // the array the plain layout would run across bank 0's end
  int bank;                  // the bank that holds it now
  bool compareArraysFirst;   // its code is no larger than with the arrays declared first
};

const PlacementCase kCases[] = {
    // The 400-line benchmark's shape: an 8-byte array three bytes short of
    // the end of bank 0 moves to bank 1; the scalars after it fill the end
    // of bank 0.
    {"TwelveBitArrayToTheNextBank", "12F509",
     {{"SA", 0, false}, {"SB", 0, false}, {"SC", 0, false}, {"SD", 0, false}, {"SE", 0, false},
      {"SF", 0, false}, {"WX", 0, true}, {"ARR", 8, false}, {"TA", 0, false}, {"TB", 0, false},
      {"TC", 0, false}, {"TW", 0, true}},
     "ARR", 1, true},
    // Four banks: a WORD array moves to bank 1, a BYTE array after it finds
    // bank 1 full and moves to bank 2, the scalars fill what both left.
    {"TwelveBitWordAndByteArrays", "16F505",
     {{"WA", 6, true}, {"TA", 0, false}, {"BA", 10, false}, {"TB", 0, false}, {"TW", 0, true},
      {"TC", 0, false}, {"SA", 0, false}, {"SB", 0, false}, {"SC", 0, false}, {"SD", 0, false}},
     "WA", 1, false},
    // 14-bit core: bank 0 (0x20-0x7F) nearly full, a 12-byte array moves to
    // bank 1 and the scalars after it stay in bank 0.
    {"FourteenBitArrayToBankOne", "16F877A",
     {{"PAD", 70, false}, {"ARR", 12, false}, {"TA", 0, false}, {"TB", 0, false}, {"TW", 0, true}},
     "ARR", 1, false},
    // 81 bytes: no bank after bank 0 holds them (80 and 48 bytes), so the
    // array goes ahead of the scalars declared before it, in bank 0.
    {"FourteenBitArrayAheadOfTheScalars", "16F628",
     {{"SA", 0, false}, {"SB", 0, false}, {"SC", 0, false}, {"SD", 0, false}, {"BIG", 81, false},
      {"TA", 0, false}, {"TW", 0, true}},
     "BIG", 0, false},
};

int Bytes(const Decl& d) { return (d.count == 0 ? 1 : d.count) * (d.word ? 2 : 1); }

std::string Program(const std::string& device, const std::vector<Decl>& decls) {
  std::string text = "DEVICE " + device + "\n";
  if (device.rfind("12", 0) == 0) text += "CONFIG WDT_OFF\n";
  text += "DIM IX AS BYTE\nDIM VB AS BYTE\nDIM VW AS WORD\nDIM ERRS AS BYTE\n";
  for (const Decl& d : decls)
    text += std::string("DIM ") + d.name + (d.count ? "[" + std::to_string(d.count) + "]" : "") +
            (d.word ? " AS WORD\n" : " AS BYTE\n");
  text += "ERRS = 0\n";
  int sentinel = 0x41;
  for (const Decl& d : decls) {
    if (d.count) continue;
    text += std::string(d.name) + " = " + std::to_string(d.word ? sentinel * 257 : sentinel) + "\n";
    sentinel += 1;
  }
  int base = 3;
  for (const Decl& d : decls) {
    if (!d.count) continue;
    const std::string last = std::to_string(d.count - 1), a = d.name, b = std::to_string(base);
    const std::string value = d.word ? "IX * 300 + " + b : "IX * 3 + " + b;
    const std::string into = d.word ? "VW" : "VB";
    text += "FOR IX = 0 TO " + last + "\n  " + a + "[IX] = " + value + "\nNEXT\n" + "FOR IX = 0 TO " + last +
            "\n  " + into + " = " + a + "[IX]\n  IF " + into + " <> " + value + " THEN ERRS = ERRS + 1\nNEXT\n" +
            "IX = " + std::to_string(d.count - 2) + "\n" + a + "[IX + 1] = 250\n";
    base += 5;
  }
  return text + "FINISH:\nSTOP\n";
}

// The code words of a compile's result ("12F509,920,20,").
int CodeWords(const rig::Compilation& c) {
  const std::size_t comma = c.statusLine.find(',');
  return std::stoi(c.statusLine.substr(comma + 1));
}

int BankOf(const std::map<std::string, long>& facts, long address) {
  for (int n = 0; n < 4; ++n) {
    const std::string bank = "BANK" + std::to_string(n);
    const auto start = facts.find(bank + "_START"), end = facts.find(bank + "_END");
    if (start == facts.end() || end == facts.end() || end->second < start->second) continue;
    if (address >= start->second && address <= end->second) return n;
  }
  return -1;
}

class ArrayBankPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(ArrayBankPlacement, ArraysLieInOneBankAndHoldTheirValues) {
  const PlacementCase& c = GetParam();
  const std::map<std::string, long> facts = rig::DeviceFacts(c.device);
  rig::TempDir dir;
  const std::string source = Program(c.device, c.decls);
  const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText() << "\n" << source;
  const rig::SymbolTable& s = compiled.assembly.symbols;

  // Every byte in a bank and of its own; every array inside one bank.
  std::map<long, std::string> owner;
  auto own = [&](const std::string& name) {
    const long address = s.Value(name);
    EXPECT_GE(BankOf(facts, address), 0) << name << " at " << address;
    const auto [it, fresh] = owner.emplace(address, name);
    EXPECT_TRUE(fresh) << name << " and " << it->second << " share " << address;
  };
  for (const char* name : {"IX", "VB", "VW", "VWH", "ERRS"}) own(name);
  for (const Decl& d : c.decls) {
    if (!d.count) {
      own(d.name);
      if (d.word) own(std::string(d.name) + "H");
      continue;
    }
    std::set<int> banks;
    for (int k = 0; k < d.count; ++k) {
      const std::string element = std::string(d.name) + "#" + std::to_string(k);
      own(element);
      banks.insert(BankOf(facts, s.Value(element)));
      if (d.word) {
        own(element + "H");
        banks.insert(BankOf(facts, s.Value(element + "H")));
      }
    }
    EXPECT_EQ(banks.size(), 1u) << d.name << " runs across banks";
    if (d.name == std::string(c.split)) EXPECT_EQ(*banks.begin(), c.bank) << d.name;
  }
  // The case is about an array that, laid right after the variables declared
  // before it, would start in bank 0 and end past it.
  long plain = owner.begin()->first + 5; // the first user byte, then IX, VB, VW and ERRS
  const Decl* split = nullptr;
  for (const Decl& d : c.decls) {
    if (std::string(d.name) == c.split) {
      split = &d;
      break;
    }
    plain += Bytes(d);
  }
  ASSERT_NE(split, nullptr);
  ASSERT_EQ(BankOf(facts, plain), 0) << "the premise: " << c.split << " would start in bank 0";
  ASSERT_NE(BankOf(facts, plain + Bytes(*split) - 1), 0) << "the premise: " << c.split << " would leave bank 0";

  const std::string text = ReadFile(compiled.assembly.asmPath);
  for (const char* routine : {"find@address", "get@array", "put@array", "get@warray", "put@warray"})
    EXPECT_EQ(text.find(routine), std::string::npos) << routine << " called";

  const rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 200000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("ERRS"), 0);
  int sentinel = 0x41, base = 3;
  for (const Decl& d : c.decls) {
    if (!d.count) {
      if (d.word) EXPECT_EQ(run.Word(d.name), sentinel * 257) << d.name;
      else EXPECT_EQ(run.Byte(d.name), sentinel) << d.name;
      sentinel += 1;
      continue;
    }
    for (int k = 0; k < d.count; ++k) {
      const std::string element = std::string(d.name) + "#" + std::to_string(k);
      const int want = k == d.count - 1 ? 250 : d.word ? k * 300 + base : k * 3 + base;
      const int got = d.word ? run.Byte(element) | run.Byte(element + "H") << 8 : run.Byte(element);
      EXPECT_EQ(got, want) << element;
    }
    base += 5;
  }

  if (c.compareArraysFirst) {
    // The same program with its arrays declared first, where the plain layout
    // keeps them in bank 0: the code is about as large (through the address
    // mapping it took 171 words against 139).
    std::vector<Decl> arraysFirst;
    for (const Decl& d : c.decls)
      if (d.count) arraysFirst.push_back(d);
    for (const Decl& d : c.decls)
      if (!d.count) arraysFirst.push_back(d);
    rig::TempDir other;
    const rig::Compilation reference = rig::CompileBasic(other, "PROG.BAS", Program(c.device, arraysFirst));
    ASSERT_TRUE(reference.Succeeded()) << reference.ResultText();
    EXPECT_LE(CodeWords(compiled), CodeWords(reference) + 5) << compiled.statusLine << " " << reference.statusLine;
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ArrayBankPlacement, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
