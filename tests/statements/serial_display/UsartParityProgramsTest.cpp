// HSERIAL_PARITY and HSERIAL2_PARITY through the compiler, run in gpsim:
// HSEROUT and HSEROUT2 send seven data bits and, in bit 7, the bit that
// makes the count of ones even (EVEN) or odd (ODD); HRSIN, HSERIN, HRSIN2
// and HSERIN2 take the seven data bits of a frame whose parity is right and
// jump to their parity label, storing nothing, on one whose parity is wrong.
#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"

namespace {

enum class Parity { None, Even, Odd };

struct ParityRun {
  const char* name;
  const char* device;
  Parity first, second;  // of each USART
};

// The value with bit 7 set or clear so that its count of ones is even or odd.
unsigned WithParity(unsigned seven, Parity p, bool right = true) {
  const bool odd = std::bitset<7>(seven).count() % 2 == 1;
  bool bit = p == Parity::Even ? odd : !odd;
  if (!right) bit = !bit;
  return seven | (bit ? 128u : 0u);
}

const unsigned kSent[] = {0x41, 0x5A, 0xC3, 0x0F, 0xFF, 0x00, 0x07};

// What arrives: seven data bits and a parity bit, right or wrong.
struct Received {
  unsigned seven;
  bool right;
};
const Received kReceived[] = {{0x35, true}, {0x6A, false}, {0x2C, true}, {0x00, false}, {0x7F, true}, {0x41, true}};

// The statements that take kReceived's bytes on a USART, in turn, each with
// its parity label; R<k> holds the byte, OK<k> says the statement ended
// normally.
std::string Receives(int usart, int first) {
  const std::string n = usart == 2 ? "2" : "";
  const std::vector<std::string> forms = {"HRSIN" + n + " {PE%}, R%", "HSERIN" + n + " PE%, [R%]",
                                          "HRSIN" + n + " {50, FINISH, PE%}, R%"};
  std::string s;
  for (std::size_t i = 0; i < std::size(kReceived); ++i) {
    std::string statement = forms[i % forms.size()];
    const std::string k = std::to_string(first + static_cast<int>(i));
    for (std::size_t at; (at = statement.find('%')) != std::string::npos;) statement.replace(at, 1, k);
    s += statement + "\nOK" + k + " = 1\nPE" + k + ":\n";
  }
  return s;
}

const char* Word(Parity p) { return p == Parity::Even ? "EVEN" : "ODD"; }

class UsartParity : public ::testing::TestWithParam<ParityRun> {};

TEST_P(UsartParity, BitSevenCarriesTheParityBothWays) {
  const ParityRun run = GetParam();
  constexpr int kXtal = 20, kBaud = 9600;
  const double cyclesPerMs = kXtal * 1000.0 / 4.0;
  const bool two = run.second != Parity::None;
  const std::size_t received = std::size(kReceived) * (two ? 2 : 1);
  std::string source = std::string("DEVICE ") + run.device + "\nDECLARE XTAL 20\nDECLARE HSERIAL_BAUD 9600\n" +
                       "DECLARE HSERIAL_PARITY " + Word(run.first) + "\n";
  if (two) source += std::string("DECLARE HSERIAL2_BAUD 9600\nDECLARE HSERIAL2_PARITY ") + Word(run.second) + "\n";
  for (std::size_t k = 0; k < received; ++k)
    source += "DIM R" + std::to_string(k) + " AS BYTE\nDIM OK" + std::to_string(k) + " AS BYTE\nR" +
              std::to_string(k) + " = $EE : OK" + std::to_string(k) + " = 0\n";
  std::string items;
  for (unsigned v : kSent) items += (items.empty() ? "" : ", ") + std::to_string(v);
  source += "DIM S1 AS BYTE\nS1 = 77\nHSEROUT [" + items + "]\n";
  if (two) source += "HSEROUT2 [" + items + "]\n";
  source += Receives(1, 0);
  if (two) source += Receives(2, static_cast<int>(std::size(kReceived)));
  source += "DELAYMS 2\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();

  auto frames = [&](Parity p) {
    std::string bytes;
    for (const Received& r : kReceived) bytes += static_cast<char>(WithParity(r.seven, p, r.right));
    return bytes;
  };
  auto at = [&](double ms) { return static_cast<std::uint64_t>(ms * cyclesPerMs); };
  rig::SerialLine line1;
  line1.pin = "portc7";
  line1.cyclesPerBit = rig::CyclesPerBit(kXtal, kBaud);
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = at(40);
  // The second USART's frames come once the first's are taken.
  request.setup = rig::SerialStimulus(line1, {{at(10), frames(run.first), 2.0}});
  if (two) {
    rig::SerialLine line2 = line1;
    line2.pin = "portg2";
    line2.name = "serstim2";
    for (const std::string& command : rig::SerialStimulus(line2, {{at(20), frames(run.second), 2.0}}))
      request.setup.push_back(command);
  }
  const std::string log = dir.File("tx.log");
  request.setup.push_back("log on " + log);
  request.setup.push_back("log w txreg");
  if (two) request.setup.push_back("log w txreg2");
  const rig::SimResult sim = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(sim.reachedLabel) << sim.output.substr(sim.output.size() > 3000 ? sim.output.size() - 3000 : 0);

  for (int usart = 1; usart <= (two ? 2 : 1); ++usart) {
    const Parity p = usart == 1 ? run.first : run.second;
    std::vector<unsigned> sent, expected;
    const std::string reg = usart == 2 ? "txreg2" : "txreg";
    for (const rig::RegisterWrite& w : rig::RegisterWrites(log, reg)) sent.push_back(w.value);
    for (unsigned v : kSent) expected.push_back(WithParity(v & 127, p));
    EXPECT_EQ(sent, expected) << "USART " << usart << " " << Word(p);
    for (std::size_t i = 0; i < std::size(kReceived); ++i) {
      const std::string k = std::to_string((usart - 1) * std::size(kReceived) + i);
      EXPECT_EQ(sim.Byte("OK" + k), kReceived[i].right ? 1 : 0) << "USART " << usart << " byte " << i;
      EXPECT_EQ(sim.Byte("R" + k), kReceived[i].right ? kReceived[i].seven : 0xEE) << "USART " << usart << " byte " << i;
    }
  }
  EXPECT_EQ(sim.Byte("S1"), 77);
}

INSTANTIATE_TEST_SUITE_P(Runs, UsartParity,
                         ::testing::Values(ParityRun{"Even877", "16F877A", Parity::Even, Parity::None},
                                           ParityRun{"Odd877", "16F877A", Parity::Odd, Parity::None},
                                           ParityRun{"OddEven6520", "18F6520", Parity::Odd, Parity::Even},
                                           ParityRun{"EvenOdd6520", "18F6520", Parity::Even, Parity::Odd}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
