// The float libraries FL14SC.INC (16F877A) and FLM_SRC.INC (18F452) run in
// gpsim over tables of operands against the host model of the format: every
// entry on each record, results streamed to one logged register, the cycles
// of each call read from the log's time stamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/FloatLog.h"
#include "tests/support/FloatModel.h"

namespace {

using floatlog::Hex;
using floatlog::Show;
using fpmodel::Bytes;

// Checks a float library by generating an assembly program around a set of operand records,
// running it once in the simulator and replaying its log. A record holds two packed floats for the
// arithmetic and the comparisons, the first of which also feeds the conversion to integer, and an
// integer for the conversions to float. MakeRecords draws the records, Program writes them out as
// a table with the calls, and the test walks the logged writes with a single cursor. The order of
// calls and result bytes in Program is therefore the layout of the log, and the reading loop has
// to change with it.
struct Record {
  Bytes a, b;
  std::uint32_t n = 0;
};

// Packs exponent byte first, then the sign bit over the top seven mantissa bits, then the two low
// mantissa bytes: Make(128, true, 0x7FFFFF) gives 80 FF FF FF. An exponent of 0 or less yields
// four zero bytes whatever the sign and mantissa, and one above 255 is held at 255.
Bytes Make(int e, bool negative, std::uint32_t mantissa) {
  if (e <= 0) return {};
  return {static_cast<std::uint8_t>(std::min(e, 255)),
          static_cast<std::uint8_t>(((mantissa >> 16) & 0x7F) | (negative ? 0x80 : 0)),
          static_cast<std::uint8_t>(mantissa >> 8), static_cast<std::uint8_t>(mantissa)};
}

std::vector<Bytes> EdgeFloats() {
  using fpmodel::FromDouble;
  // The second value has exponent 0 with the sign bit set, a pattern Make cannot produce.
  // 4294967040 is 0xFFFFFF00, the largest value below 2^32 that fits a 24-bit mantissa.
  return {Bytes{}, Bytes{0, 0x80, 0, 0}, FromDouble(1), FromDouble(-1), Make(1, false, 0),
          Make(1, true, 0x7FFFFF), Make(255, false, 0x7FFFFF), Make(255, true, 0x7FFFFF),
          FromDouble(0.5), FromDouble(-1.5), FromDouble(2147483648.0), FromDouble(-2147483648.0),
          FromDouble(4294967040.0), FromDouble(16777215), FromDouble(0.99999994), Make(128, false, 0x7FFFFF)};
}

std::vector<std::uint32_t> EdgeIntegers() {
  // 16777215 still fits 24 bits, while 16777217 is 2^24 + 1 and has to be rounded. 0xFFFFFF80
  // reads differently at each width: 128 as a byte, 65408 as a word, -128 as a signed 32-bit
  // value.
  return {0, 1, 255, 256, 65535, 65536, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 16777215, 16777217, 0xFFFFFF80};
}

// Records of chunk `chunk` of `chunks`: the edges (pairs of edge floats, edge
// integers) spread over the chunks, then random records of several kinds.
std::vector<Record> MakeRecords(int chunk, int chunks, int count) {
  std::vector<Record> records;
  std::vector<Bytes> edges = EdgeFloats();
  std::vector<std::uint32_t> ints = EdgeIntegers();
  int index = 0;
  for (const Bytes& a : edges)
    for (const Bytes& b : edges) {
      // The 16 edge floats make 256 pairs, 32 for each of eight chunks. index is already one
      // higher when it picks the integer, so chunk 0 takes pairs 0, 8, 16 with integers 1, 9, 5 of
      // the list; the eight chunks together reach all twelve.
      if (index++ % chunks == chunk)
        records.push_back({a, b, ints[static_cast<std::size_t>(index) % ints.size()]});
    }
  // The seed depends on the chunk alone, so a failing chunk can be run again with the same records
  // while the chunks differ from each other.
  std::mt19937 rng(1234u + static_cast<unsigned>(chunk));
  // Shifting a 32-bit value by 32 is undefined in C++, hence the separate mask for n of 32; n of 0
  // gives 0.
  auto bits = [&](int n) { return static_cast<std::uint32_t>(rng() & ((n >= 32) ? 0xFFFFFFFFu : ((1u << n) - 1))); };
  auto range = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  // count includes the edge pairs: a chunk of 250 with 32 of them gets 218 random records.
  while (static_cast<int>(records.size()) < count) {
    Record r;
    int kind = range(0, 9);
    int ea;
    int eb;
    if (kind <= 3) { // nearby exponents: alignment and integer conversion
      ea = range(100, 160);
      eb = ea + range(-30, 30);
    } else if (kind <= 5) { // cancellation
      ea = range(60, 200);
      eb = ea - range(0, 1);
    } else if (kind <= 7) { // anything
      ea = range(1, 255);
      eb = range(1, 255);
    } else { // near the ends of the range
      ea = rng() & 1 ? range(1, 12) : range(244, 255);
      eb = rng() & 1 ? range(1, 12) : range(244, 255);
    }
    r.a = Make(ea, rng() & 1, bits(23));
    r.b = Make(std::clamp(eb, 1, 255), rng() & 1, bits(23));
    if (kind == 4 || kind == 5) { // the same mantissa but a few low bits
      std::uint32_t m = ((r.a[1] & 0x7Fu) << 16) | (r.a[2] << 8) | r.a[3];
      // Flips at most the low 23 bits, and none when the width drawn is 0. With opposite signs and
      // equal exponents the sum then cancels to zero or to a few low bits.
      m ^= bits(range(0, 23));
      r.b = Make(eb, rng() & 1, m);
    }
    // Drawing the width first makes short integers as frequent as long ones. A quarter are then
    // negated modulo 2^32, so 5 becomes 0xFFFFFFFB, which the signed conversion reads as -5.
    r.n = bits(range(1, 32));
    if (rng() % 4 == 0) r.n = 0 - r.n;
    records.push_back(r);
  }
  return records;
}

struct Core {
  const char* device;
  bool sixteen;
};

// The program: every record read from a table in program memory, each entry
// called after a marker write and its result written byte by byte to OUTB.
std::string Program(const Core& core, const std::vector<Record>& records) {
  std::ostringstream s;
  s << "\tlist p=" << core.device << "\n\t#include \"P" << core.device << ".kqd\"\n";
  // On the 16F877A the addresses below 0x20 belong to special function registers, so its variables
  // start higher.
  if (core.sixteen)
    s << "\tcblock 0x10\n";
  else
    s << "\tcblock 0x20\n";
  s << "\tQMZ_AARG, QMZ_AARGH, QMZ_AARGHH, QMZ_AARGHHH, QMZ_BARG, QMZ_BARGH, QMZ_BARGHH, QMZ_BARGHHH\n"
       "\t_AEXP, _BEXP, _SIGN, _FP_FLAGS, _FP_TEMP, _FP_TEMPB0, _FP_TEMPB1, _AARGB4, _AARGB5, ZQZ, ZQZH, ZQZHH\n"
       "\tOUTB, SAVEW, CNT, CNTH, IDX, IDXH\n"
       "\tOPA0, OPA1, OPA2, OPA3, OPB0, OPB1, OPB2, OPB3, OPN0, OPN1, OPN2, OPN3\n\tendc\n";
  for (const char* req : {"FPA@32", "FPS@32", "FPM@32", "FPD@32", "INT@3232", "FLO@0832U", "FLO@1632U",
                          "FLO@3232S", "TAEQB@32", "TAGEB@32", "TAGTB@32", "TALTB@32"})
    s << req << "_REQ = 1\n";
  s << "\torg 0\n\tgoto tst@main\n\t#include \"" << (core.sixteen ? "FLM_SRC.INC" : "FL14SC.INC") << "\"\n";
  // Table reader: W = the next byte.
  if (core.sixteen) {
    s << "tst@rd\n\ttblrd*+\n\tmovf TABLAT,W\n\treturn\n";
  } else {
    // The table is made of retlw instructions, and writing PCL jumps to one, which returns its
    // byte straight to the caller. IDXH goes to PCLATH before the increment can carry into it:
    // from 0x8FF the jump still lands on 0x8FF and the next read uses 0x900.
    s << "tst@rd\n\tmovf IDXH,W\n\tmovwf PCLATH\n\tmovf IDX,W\n\tincf IDX,F\n\tbtfsc STATUS,2\n\tincf IDXH,F\n"
         "\tmovwf PCL\n";
  }
  s << "tst@lb\n";
  for (const char* r : {"OPA0", "OPA1", "OPA2", "OPA3", "OPB0", "OPB1", "OPB2", "OPB3", "OPN0", "OPN1", "OPN2", "OPN3"}) {
    s << "\tcall tst@rd\n";
    // The reader leaves PCLATH on the table's page, and the next call takes its upper address bits
    // from there. Clearing it brings calls back to page 0 and does not disturb the byte in W.
    if (!core.sixteen) s << "\tclrf PCLATH\n";
    s << "\tmovwf " << r << "\n";
  }
  s << "\treturn\n";
  s << "tst@ab\n";
  for (int i = 0; i < 4; ++i) {
    static const char* aarg[] = {"QMZ_AARG", "QMZ_AARGH", "QMZ_AARGHH", "QMZ_AARGHHH"};
    static const char* barg[] = {"QMZ_BARG", "QMZ_BARGH", "QMZ_BARGHH", "QMZ_BARGHHH"};
    // The operands are copied afresh before every entry that uses them, because results come back
    // in the same AARG registers.
    s << "\tmovf OPA" << i << ",W\n\tmovwf " << aarg[i] << "\n\tmovf OPB" << i << ",W\n\tmovwf " << barg[i] << "\n";
  }
  s << "\tclrf _FP_FLAGS\n\treturn\n";
  s << "tst@rn\n\tmovf OPN0,W\n\tmovwf QMZ_AARG\n\tmovf OPN1,W\n\tmovwf QMZ_AARGH\n\tmovf OPN2,W\n\tmovwf QMZ_AARGHH\n"
       "\tmovf OPN3,W\n\tmovwf QMZ_AARGHHH\n\tclrf _FP_FLAGS\n\treturn\n";
  // Result writers: each begins with the same two instructions before its first write.
  s << "tst@lr\n\tmovf SAVEW,W\n\tmovwf OUTB\n\tmovf QMZ_AARG,W\n\tmovwf OUTB\n\tmovf QMZ_AARGH,W\n\tmovwf OUTB\n"
       "\tmovf QMZ_AARGHH,W\n\tmovwf OUTB\n\tmovf QMZ_AARGHHH,W\n\tmovwf OUTB\n\tmovf _FP_FLAGS,W\n\tmovwf OUTB\n"
       "\treturn\n";
  s << "tst@lw\n\tmovf SAVEW,W\n\tmovwf OUTB\n\treturn\n";
  s << "tst@nop\n\treturn\n";
  auto call = [&](const std::string& entry, const char* writer) {
    // Only the marker's time matters, not its value, and movwf leaves W intact, so an argument in
    // W reaches the entry. W is saved at once on return because the writer needs it for its own
    // moves.
    s << "\tmovwf OUTB\n\tcall " << entry << "\n\tmovwf SAVEW\n\tcall " << writer << "\n";
  };
  s << "tst@main\n";
  if (core.sixteen)
    s << "\tmovlw UPPER(tst@tab)\n\tmovwf TBLPTRU\n\tmovlw HIGH(tst@tab)\n\tmovwf TBLPTRH\n\tmovlw LOW(tst@tab)\n"
         "\tmovwf TBLPTRL\n";
  else
    s << "\tmovlw HIGH(tst@tab)\n\tmovwf IDXH\n\tclrf IDX\n";
  // CNTH is one more than the high byte because the loop counts it down after CNT runs out. 250
  // records give CNT 250 and CNTH 1; 300 give 44 and 2, that is 44 passes and then 256.
  s << "\tmovlw " << (records.size() & 0xFF) << "\n\tmovwf CNT\n\tmovlw " << (records.size() >> 8)
    << "\n\tmovwf CNTH\n\tincf CNTH,F\n";
  call("tst@nop", "tst@lw"); // calibrates the overhead of a call
  s << "tst@loop\n\tcall tst@lb\n";
  for (const char* entry : {"FPA@32", "FPS@32", "FPM@32", "FPD@32"}) {
    s << "\tcall tst@ab\n";
    call(entry, "tst@lr");
  }
  for (const char* entry : {"TAEQB@32", "TAGEB@32", "TAGTB@32", "TALTB@32"}) {
    s << "\tcall tst@ab\n";
    call(entry, "tst@lw");
  }
  s << "\tcall tst@ab\n";
  call("INT@3232", "tst@lr");
  // tst@rn ends with OPN3 in W, so the low byte is loaded again for the 8-bit conversion.
  s << "\tcall tst@rn\n\tmovf OPN0,W\n";
  call("FLO@0832U", "tst@lr");
  s << "\tcall tst@rn\n";
  call("FLO@1632U", "tst@lr");
  s << "\tcall tst@rn\n";
  call("FLO@3232S", "tst@lr");
  s << "\tdecfsz CNT,F\n\tgoto tst@loop\n\tdecfsz CNTH,F\n\tgoto tst@loop\ntst@end\n\tgoto tst@end\n";
  // The 14-bit setup clears IDX instead of loading a low address, so that table must start at a
  // multiple of 256.
  s << "\torg " << (core.sixteen ? "0x2000" : "0x800") << "\ntst@tab\n";
  for (const Record& r : records) {
    std::vector<unsigned> bytes(r.a.begin(), r.a.end());
    bytes.insert(bytes.end(), r.b.begin(), r.b.end());
    for (int i = 0; i < 4; ++i) bytes.push_back((r.n >> (8 * i)) & 0xFF);
    if (core.sixteen) {
      s << "\tdb ";
      for (std::size_t i = 0; i < bytes.size(); ++i) s << (i ? "," : "") << Hex(bytes[i]);
      s << "\n";
    } else {
      for (unsigned v : bytes) s << "\tretlw " << Hex(v) << "\n";
    }
  }
  s << "\tend\n";
  return s.str();
}

struct Stats {
  std::uint64_t minCycles = ~0ull, maxCycles = 0, count = 0, maxUlp = 0, failures = 0;
  void Cycles(std::uint64_t c) {
    minCycles = std::min(minCycles, c);
    maxCycles = std::max(maxCycles, c);
    ++count;
  }
};

struct Param {
  Core core;
  int chunk, chunks, count;
};

class FloatLibrary : public ::testing::TestWithParam<Param> {};

TEST_P(FloatLibrary, EveryEntryAgainstTheModel) {
  const Param p = GetParam();
  std::vector<Record> records = MakeRecords(p.chunk, p.chunks, p.count);
  std::optional<std::vector<floatlog::Write>> run = floatlog::RunLogged(Program(p.core, records), 60'000'000);
  ASSERT_TRUE(run);
  const std::vector<floatlog::Write>& w = *run;
  // 2 calibration writes, then per record 4 x 7 + 4 x 2 + 4 x 7.
  const std::size_t perRecord = 4 * 7 + 4 * 2 + 4 * 7;
  // For 250 records this is 16002 writes. It must hold before the cursor is used, since one write
  // too many or too few would shift every later result.
  ASSERT_EQ(w.size(), 2 + perRecord * records.size());
  // The calibration pair is 9 cycles apart; taking off 4 for the empty call and return leaves 5 of
  // harness, so reported cycles include an entry's own call and return.
  const std::uint64_t overhead = w[1].cycle - w[0].cycle - 4; // tst@nop: call and return
  std::size_t at = 2;
  std::map<std::string, Stats> stats;
  int shown = 0;
  auto next = [&](const char* entry) {
    stats[entry].Cycles(w[at + 1].cycle - w[at].cycle - overhead);
    at += 2; // the marker and SAVEW
  };
  auto take = [&]() { return static_cast<std::uint8_t>(w[at++].value); };
  auto report = [&](const char* entry, const std::string& what) {
    ++stats[entry].failures;
    // All failures are counted, but only the first twelve of the whole test are printed, across
    // all entries.
    if (shown++ < 12) ADD_FAILURE() << entry << ": " << what;
  };
  for (const Record& r : records) {
    struct Op {
      const char* name;
      fpmodel::Result (*model)(const Bytes&, const Bytes&);
    };
    for (Op op : {Op{"FPA@32", fpmodel::Add}, Op{"FPS@32", fpmodel::Sub}, Op{"FPM@32", fpmodel::Mul},
                  Op{"FPD@32", fpmodel::Div}}) {
      next(op.name);
      // A braced list evaluates its elements from left to right, which keeps the bytes in log
      // order; plain function arguments would not guarantee that.
      Bytes got{take(), take(), take(), take()};
      std::uint8_t flags = take() & 0x0F;
      fpmodel::Result want = op.model(r.a, r.b);
      std::uint64_t ulp = fpmodel::UlpDistance(got, want.value);
      stats[op.name].maxUlp = std::max(stats[op.name].maxUlp, ulp);
      // A miss of one ulp is not reported here, but it still fails the test through the maxUlp
      // check at the end.
      if (ulp > 1 || (ulp == 0 && flags != want.flags))
        report(op.name, Show(r.a) + " , " + Show(r.b) + " gave " + Show(got) + " flags " +
                            std::to_string(flags) + ", want " + Show(want.value) + " flags " +
                            std::to_string(want.flags));
    }
    struct Cmp {
      const char* name;
      bool (*holds)(int);
    };
    for (Cmp c : {Cmp{"TAEQB@32", [](int o) { return o == 0; }}, Cmp{"TAGEB@32", [](int o) { return o >= 0; }},
                  Cmp{"TAGTB@32", [](int o) { return o > 0; }}, Cmp{"TALTB@32", [](int o) { return o < 0; }}}) {
      stats[c.name].Cycles(w[at + 1].cycle - w[at].cycle - overhead);
      // Skips the marker alone: a comparison answers in W, so the SAVEW byte that next would pass
      // over is the result.
      at += 1;
      unsigned got = take();
      unsigned want = c.holds(fpmodel::Compare(r.a, r.b)) ? 1 : 0;
      if (got != want) report(c.name, Show(r.a) + " , " + Show(r.b) + " gave " + std::to_string(got));
    }
    {
      next("INT@3232");
      std::uint8_t b0 = take(), b1 = take(), b2 = take(), b3 = take();
      std::uint8_t flags = take() & 0x0F;
      // The cores return the integer in different places. For 0x12345678 the 16-bit core has 78 in
      // W, six writes back, and 12, 34, 56 in AARG, AARGH, AARGHH; the 14-bit core has 78 in AARG
      // and 12, 34, 56 in AARGH, AARGHH, AARGHHH.
      std::uint32_t got = p.core.sixteen
                              ? (std::uint32_t(w[at - 6].value) | (b2 << 8) | (b1 << 16) | (std::uint32_t(b0) << 24))
                              : (std::uint32_t(b0) | (b3 << 8) | (b2 << 16) | (std::uint32_t(b1) << 24));
      fpmodel::IntResult want = fpmodel::ToInt(r.a);
      if (got != want.value || flags != want.flags)
        report("INT@3232", Show(r.a) + " gave " + std::to_string(got) + " flags " + std::to_string(flags) +
                               ", want " + std::to_string(want.value) + " flags " + std::to_string(want.flags));
    }
    struct Conv {
      const char* name;
      std::int64_t value;
    };
    for (Conv c : {Conv{"FLO@0832U", r.n & 0xFF}, Conv{"FLO@1632U", r.n & 0xFFFF},
                   Conv{"FLO@3232S", static_cast<std::int32_t>(r.n)}}) {
      next(c.name);
      Bytes got{take(), take(), take(), take()};
      // The flags byte is read only to move the cursor on; conversions to float are compared by
      // value.
      take();
      Bytes want = fpmodel::FromInt(c.value);
      if (got != want) report(c.name, std::to_string(c.value) + " gave " + Show(got) + ", want " + Show(want));
    }
  }
  for (const auto& [entry, s] : stats) {
    std::printf("%s %s: %llu cases, %llu failures, max error %llu ulp, cycles %llu..%llu\n", p.core.device,
                entry.c_str(), static_cast<unsigned long long>(s.count), static_cast<unsigned long long>(s.failures),
                static_cast<unsigned long long>(s.maxUlp), static_cast<unsigned long long>(s.minCycles),
                static_cast<unsigned long long>(s.maxCycles));
    EXPECT_EQ(s.failures, 0u) << entry;
    EXPECT_EQ(s.maxUlp, 0u) << entry; // correctly rounded
  }
}

constexpr Core k14{"16F877A", false};
constexpr Core k16{"18F452", true};

// 2000 records a core, in eight runs of 250 that ctest runs side by side.
std::vector<Param> Chunks() {
  std::vector<Param> params;
  for (Core core : {k14, k16})
    for (int chunk = 0; chunk < 8; ++chunk) params.push_back({core, chunk, 8, 250});
  return params;
}

INSTANTIATE_TEST_SUITE_P(Chunks, FloatLibrary, ::testing::ValuesIn(Chunks()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return std::string(info.param.core.sixteen ? "Core16_" : "Core14_") +
                                  std::to_string(info.param.chunk);
                         });

} // namespace
