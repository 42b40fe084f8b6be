// The operand resolver and the literal converters.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "core/Operands.h"
#include "tests/support/State.h"

using namespace support;

namespace {

// Declares the variables the resolver cases use.
void DeclareOperands() {
  DeclareUser("B0", TC_BYTE);
  DeclareUser("W1", TC_WORD);
  DeclareUser("D", TC_DWORD);
  DeclareUser("F", TC_FLOAT);
  // The last argument is the bit number for a bit and the element count for an array. It comes
  // back as the size in the rows below, 3 for FLAG and 10 for ARR.
  DeclareUser("FLAG", TC_BIT, 3);
  DeclareUser("ARR", TC_BYTE_ARRAY, 10);
  DeclareIntegerConstant("THREE", 3);
}

struct ResolveCase {
  const char* text;
  int type;         // expected TypeCode
  const char* out;  // expected text
  // Its meaning depends on the type: the bit number for TC_BIT, the element count for an array,
  // and 0 in the other rows.
  unsigned size;    // expected size
  const char* error; // part of the expected message, or ""
};

} // namespace

TEST(ResolveOperand, EveryLiteralModifierAndBitForm) {
  // A signed literal is folded into the smallest of one or two bytes that holds its magnitude: -5
  // gives 256 - 5 = 251 and -300 gives 65536 - 300 = 65236, while -70000 keeps its sign. Bits of
  // wider variables move to the byte that holds them: W1.12 is bit 12 - 8 = 4 of W1H, and D.25 is
  // bit 25 - 24 = 1 of _DHHH. A refused bit or cast still resolves to the variable itself.
  const ResolveCase cases[] = {
      // literals
      {"5", TC_CONST, "5", 0, ""},
      {"-5", TC_CONST, "251", 0, ""},
      {"~5", TC_CONST, "250", 0, ""},
      {"-300", TC_CONST, "65236", 0, ""},
      {"~300", TC_CONST, "65235", 0, ""},
      {"-70000", TC_CONST, "-70000", 0, ""},
      {"~70000", TC_CONST, "-70001", 0, ""},
      {"-0", TC_CONST, "0", 0, ""},
      {"~0", TC_CONST, "255", 0, ""},
      {"$1F", TC_CONST, "31", 0, ""},
      {"0X1F", TC_CONST, "31", 0, ""},
      {"%101", TC_CONST, "5", 0, ""},
      {"0B101", TC_CONST, "5", 0, ""},
      {"4294967295", TC_CONST, "-1", 0, ""},
      {"3000000000", TC_CONST, "-1294967296", 0, ""},
      {"-1.5", TC_FLOAT_CONST, "-1.5", 0, ""},
      {".5", TC_FLOAT_CONST, ".5", 0, ""},
      {"1.5E-3", TC_FLOAT_CONST, "1.5E-3", 0, ""},
      {"1E5", TC_FLOAT_CONST, "1E5", 0, ""},
      {"-15E-3", TC_FLOAT_CONST, "-15E-3", 0, ""},
      {"15E", TC_CONST, "15", 0, ""},
      // names, modifiers and bits
      {"B0", TC_BYTE, "B0", 0, ""},
      {"-B0", TC_BYTE, "B0", 0, ""},
      {"B0.3", TC_BIT, "B0", 3, ""},
      {"W1.12", TC_BIT, "W1H", 4, ""},
      {"W1.7", TC_BIT, "W1", 7, ""},
      {"D.25", TC_BIT, "_DHHH", 1, ""},
      {"D.17", TC_BIT, "_DHH", 1, ""},
      {"F.31", TC_BIT, "_FHHH", 7, ""},
      {"B0.THREE", TC_BIT, "B0", 3, ""},
      {"D.HIGHBYTE", TC_BYTE, "_DHHH", 0, ""},
      {"W1.HIGHBYTE", TC_BYTE, "W1H", 0, ""},
      {"W1.LOWBYTE", TC_BYTE, "W1", 0, ""},
      {"D.BYTE2", TC_BYTE, "_DHH", 0, ""},
      {"D.BYTE3", TC_BYTE, "_DHHH", 0, ""},
      {"W1.BYTE1", TC_BYTE, "W1H", 0, ""},
      {"D.HIGHWORD", TC_WORD, "_DHH", 0, ""},
      {"D.WORD0", TC_WORD, "_D", 0, ""},
      {"W1.WORD", TC_WORD, "W1", 0, ""},
      // refusals
      {"W1.16", TC_WORD, "W1", 0, "Bit number out of range for this type of variable"},
      {"B0.8", TC_BYTE, "B0", 0, "Bit number out of range for this type of variable"},
      {"D.32", TC_DWORD, "_D", 0, "Bit number out of range for this type of variable"},
      {"B0.WORD", TC_BYTE, "B0", 0, "Invalid Cast for this type of variable"},
      {"W1.BYTE2", TC_WORD, "W1", 0, "Invalid Cast for this type of variable"},
      {"FLAG.LOWBYTE", TC_BIT, "FLAG", 3, "Invalid Cast for this type of variable"},
      {"FLAG.2", TC_BIT, "FLAG", 3, "Invalid Cast for this type of variable"},
      {"ARR.HIGHBYTE", TC_BYTE_ARRAY, "ARR", 10, "Invalid Cast for this type of variable"},
      {"B0.NOSUCH", TC_BYTE, "B0", 0, "Invalid Cast for this type of variable"},
      {"NOSUCH", TC_NOT_FOUND, "", 0, "Variable ' NOSUCH ' not found"},
  };
  for (const auto& c : cases) {
    FreshPass(3);
    DeclareOperands();
    ClearMessages();
    // The starting size matters, because a constant leaves the size as it was; the 0 expected for
    // literals is the one set here.
    State().Resolved = ResolvedOperand{TC_NOT_FOUND, 0, 0, "", ""};
    SetLine("X");
    // A marker that must survive: the resolver gets its text as an argument and may not leave the
    // caller's current word changed.
    State().Statement.wordBuffer = "KEPT";
    ResolveOperand(true, c.text);
    const ResolvedOperand& r = State().Resolved;
    EXPECT_EQ(r.type, c.type) << c.text;
    EXPECT_EQ(r.text, c.out) << c.text;
    EXPECT_EQ(r.size, c.size) << c.text;
    // A row with an error needs only part of the message, but a row without one must leave no
    // message at all.
    if (*c.error)
      EXPECT_NE(Messages().find(c.error), std::string::npos) << c.text << ": " << Messages();
    else
      EXPECT_EQ(Messages(), "") << c.text;
    EXPECT_EQ(State().Statement.wordBuffer, "KEPT") << c.text;
  }
}

// A name can only be taken for a label once pass 1 is over. The ".3" after a label is dropped and
// not treated as a bit number.
TEST(ResolveOperand, LabelsFromPassTwoOnAndQuotedStrings) {
  FreshPass(1);
  AddLabel("START");
  State().Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, "START.3");
  EXPECT_EQ(State().Resolved.type, TC_NOT_FOUND); // pass 1: looked up as a variable
  State().CompilePass = 2;
  ResolveOperand(false, "START.3");
  EXPECT_EQ(State().Resolved.type, TC_LABEL);
  EXPECT_EQ(State().Resolved.text, "START");

  SetLine("\"Hello\"");
  // An assertion and not an expectation, since the checks below mean nothing if the string was not
  // read.
  ASSERT_TRUE(ReadQuotedString());
  ResolveOperand(true, State().Statement.wordBuffer);
  EXPECT_EQ(State().Resolved.type, TC_QUOTED);
  EXPECT_EQ(State().Resolved.size, 5u);
  EXPECT_EQ(State().Resolved.text, "Hello");
  // The mark for a quoted word must be down again after the resolve.
  EXPECT_FALSE(State().Statement.lastWasQuoted);
}

// Decimal digits alone are a constant with their value's pieces, or a label
// of that name (one met after a label error) from pass 2 on; a name read as
// an operand is a label or else resolved, as the two separate lookups gave.
TEST(ResolveOperand, DigitsAndScannedNamesResolveAsBefore) {
  for (int pass = 1; pass <= 2; ++pass) {
    FreshPass(pass);
    // A label made of digits collides with the number 12 on purpose. In pass 1 the number wins and
    // in pass 2 the label does.
    State().Labels.Add("12");
    State().Labels.Add("LOOP");
    DeclareUser("CNT", TC_WORD);
    for (const char* text : {"0", "7", "12", "00255", "65536", "4294967295", "4294967296"}) {
      ClearMessages();
      // Filled with unlikely values so that a field the resolver fails to set shows up, and so
      // that one it must leave alone can be recognised.
      State().Resolved = ResolvedOperand{TC_DWORD, 77, 5, "KEEP", "SRC", '-', 9};
      ResolveOperand(false, text);
      // Both results are copied before ParseConstantValue runs below, as that call can add
      // messages of its own.
      const ResolvedOperand r = State().Resolved;
      const std::string messages = Messages();
      if (pass == 2 && std::string(text) == "12") {
        EXPECT_EQ(r.type, TC_LABEL);
        EXPECT_EQ(r.text, "12");
        // A label sets the size to 0, unlike a constant, which keeps the 5 planted above.
        EXPECT_EQ(r.size, 0u);
        continue;
      }
      ClearMessages();
      // The expected values come from the ordinary conversion, so the short way for digits must
      // agree with it. That includes 4294967296, where both have to give the same messages.
      const std::uint32_t value = ParseConstantValue(text);
      EXPECT_EQ(r.type, TC_CONST) << text;
      EXPECT_EQ(r.text, ConstantText(value)) << text;
      EXPECT_EQ(r.literalSign, 0) << text;
      EXPECT_EQ(r.literalMagnitude, value) << text;
      EXPECT_EQ(r.size, 5u) << text;
      EXPECT_EQ(messages, Messages()) << text;
    }
    // Covers a label, a variable, a variable's bit, an unknown name, a label with a suffix and the
    // digits that are also a label.
    for (const char* name : {"LOOP", "CNT", "CNT.1", "NOPE", "LOOP.2", "12"}) {
      ClearMessages();
      State().Resolved = ResolvedOperand{TC_BYTE, 1, 2, "OLD", "SRC", '-', 9};
      // The reference result: look for a label first and resolve the name only if there is none.
      // LabelElseResolve has to end in the same state with a single call.
      const bool label = FindLabel(false, name) == 1;
      if (!label) {
        State().Resolved.type = TC_NOT_FOUND;
        ResolveOperand(true, name);
      }
      // Result and messages are joined into one text and kept before both are reset for the second
      // run.
      const std::string expected = Described(State().Resolved) + "\n" + Messages();
      ClearMessages();
      // Must be the same starting values as for the first run, or fields that neither way touches
      // would differ.
      State().Resolved = ResolvedOperand{TC_BYTE, 1, 2, "OLD", "SRC", '-', 9};
      EXPECT_EQ(LabelElseResolve(true, name), label) << name;
      EXPECT_EQ(Described(State().Resolved) + "\n" + Messages(), expected) << name;
    }
  }
}

// A number beyond 32 bits in any notation is an error naming it, never its
// value modulo 2^32; the flag tells the callers that look at it.
TEST(LiteralValues, BeyondThirtyTwoBitsIsOutOfRange) {
  // The first number is 2^32, the smallest that no longer fits; the others cover longer numbers
  // and the binary and hexadecimal notations.
  for (const char* text : {"4294967296", "99999999999999999999", "%111111111111111111111111111111111",
                           "$123456789", "0X100000000"}) {
    FreshPass(3);
    // Lowered before each text, so that a raised flag can only come from this conversion.
    State().Literals.ParsedBeyond32Bits = false;
    ParseConstantValue(text);
    EXPECT_NE(Messages().find(std::string("Number ") + text + " is beyond 32 bits: value out of range"),
              std::string::npos)
        << text << ": " << Messages();
    EXPECT_TRUE(State().Literals.ParsedBeyond32Bits) << text;
  }
}

TEST(LiteralValues, NotationsAndTheirPieces) {
  FreshPass(3);
  // A blank inside a binary number counts as a 0 digit, so "%1 1" is 101, or 5. Decimal reading
  // stops at the first other character, which makes "12AB" 12 and "1.5" 1. A prefix without digits
  // gives 0 and no message.
  struct Case { const char* text; std::uint32_t value; } cases[] = {
      {"0", 0}, {"4660", 4660}, {"$1234", 0x1234}, {"0x1f", 31}, {"$", 0}, {"0X", 0},
      {"%1 1", 5}, {"0b101", 5}, {"4294967295", 4294967295u}, {"%11111111111111111111111111111111", 0xFFFFFFFFu},
      {"$FFFFFFFF", 0xFFFFFFFFu}, {"-1", 4294967295u}, {"1.5", 1}, {"12AB", 12}};
  for (const auto& c : cases) EXPECT_EQ(ParseConstantValue(c.text), c.value) << c.text;
  EXPECT_EQ(Messages(), "");

  ParseConstantValue("70000");
  EXPECT_EQ(State().Literals.ParsedValueText, "70000");
  // The high piece is everything above the low byte, not a single byte: 70000 = 273 * 256 + 112.
  EXPECT_EQ(State().Literals.ParsedHighText, "273");
  EXPECT_EQ(State().Literals.ParsedLowText, "112");
  ParseConstantValue("4294967295");
  // The text form is signed, so the largest 32-bit value reads "-1", while the numeric pieces stay
  // unsigned.
  EXPECT_EQ(State().Literals.ParsedValueText, "-1");
  EXPECT_EQ(State().Literals.ParsedHighValue, 16777215u);
  EXPECT_EQ(State().Literals.ParsedLowValue, 255u);
  EXPECT_EQ(State().Expr.Reader.ValueText, "-1");

  EXPECT_EQ(ParseBinaryText("1 1"), 5u);
  EXPECT_EQ(Messages(), "");
  // A digit other than 0 or 1 makes the whole number 0 and gives a message.
  EXPECT_EQ(ParseConstantValue("%102"), 0u);
  EXPECT_NE(Messages().find("Not a Valid binary number"), std::string::npos);
  // Leading blanks are skipped, and upper and lower case digits may be mixed.
  EXPECT_EQ(ParseHexText("  fF"), 255u);
}

TEST(LiteralValues, PortsMapToTheirTrisRegisters) {
  FreshPass(3);
  EXPECT_EQ(PortToTris("PORTA"), "TRISA");
  EXPECT_EQ(PortToTris("PORTJ"), "TRISJ");
  // GPIO maps to TRISB without a message. PORTX below gets the same register but also an error, so
  // the return value alone does not tell them apart.
  EXPECT_EQ(PortToTris("GPIO"), "TRISB");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(PortToTris("PORTX"), "TRISB");
  EXPECT_NE(Messages().find("Unknown PORT"), std::string::npos);
}

namespace {

// Returns a copy of the four bytes of the latest conversion: exponent, sign with the upper
// mantissa bits, then the middle and low mantissa bytes.
std::array<std::uint32_t, 4> Bytes() { return State().Literals.floatBytes; }

// Microchip's layout computed from frexp, independent of the encoder.
std::array<std::uint32_t, 4> HostLayout(float v) {
  // Also catches -0.0, which compares equal to 0, so a negative zero carries no sign bit.
  if (v == 0.0f) return {0, 0, 0, 0};
  int e = 0;
  const double m = std::frexp(std::fabs(static_cast<double>(v)), &e); // |v| = m * 2^e, m in [0.5, 1)
  // Doubling m and taking off 1 removes the leading 1 that the layout does not store; the rest is
  // scaled to 23 bits. The double holds every float exactly, so nothing is rounded here.
  const auto mantissa = static_cast<std::uint32_t>(std::ldexp(m * 2.0 - 1.0, 23));
  const std::uint32_t sign = v < 0 ? 0x80u : 0u;
  // For 8.0, frexp gives 0.5 * 2^4, so the exponent byte is 4 - 1 + 127 = 130. The mantissa
  // shifted by 16 is at most 0x7F, which leaves the top bit of the second byte free for the sign.
  return {static_cast<std::uint32_t>(e - 1 + 127), sign | (mantissa >> 16), (mantissa >> 8) & 0xFFu,
          mantissa & 0xFFu};
}

} // namespace

TEST(FloatConstants, KnownValuesInMicrochipLayout) {
  FreshPass(3);
  // The whole part is cut towards zero, so -2.7 gives -2. Values too large for 32 bits give 0, as
  // in the row for 3.4e38.
  struct Case { const char* text; std::array<std::uint32_t, 4> bytes; std::int32_t whole; } cases[] = {
      {"0", {0, 0, 0, 0}, 0},
      {"0.0", {0, 0, 0, 0}, 0},
      {"-0.0", {0, 0, 0, 0}, 0},
      {"1.0", {127, 0, 0, 0}, 1},
      {"-1.0", {127, 128, 0, 0}, -1},
      {"0.5", {126, 0, 0, 0}, 0},
      {"8.0", {130, 0, 0, 0}, 8},
      {"0.1", {123, 0x4C, 0xCC, 0xCD}, 0},
      {"2.7", {128, 0x2C, 0xCC, 0xCD}, 2},
      {"-2.7", {128, 0xAC, 0xCC, 0xCD}, -2},
      {"255.99998", {134, 0x7F, 0xFF, 0xFF}, 255},
      {"3.4e38", {254, 0x7F, 0xC9, 0x9E}, 0},
      // Below the smallest normal value, 2^-126 (about 1.18E-38), the nearer
      // of it and 0: the layout has no denormals.
      {"1e-38", {1, 0, 0, 0}, 0},
      {"5e-39", {0, 0, 0, 0}, 0},
      // Exponent byte 255 holds values up to about 6.8E38.
      {"5E+38", {255, 0x3C, 0x14, 0x40}, 0},
      {"6.8056469E38", {255, 0x7F, 0xFF, 0xFF}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertFloatConstant(c.text), c.whole) << c.text;
    EXPECT_EQ(Bytes(), c.bytes) << c.text;
  }
  ConvertFloatConstant("-1.0");
  // The texts are decimal: the sign bit alone in the second byte reads "128".
  EXPECT_EQ(State().Literals.floatByteTexts[1], "128");
  EXPECT_EQ(Messages(), "");
  // Just above the largest value in the table, 6.8056469E38, so it must be refused.
  ConvertFloatConstant("6.81E38");
  EXPECT_NE(Messages().find("Floating point value out of range"), std::string::npos);
}

TEST(FloatConstants, AgreeWithAnIndependentHostConversion) {
  FreshPass(2);
  std::mt19937 random(1234);
  // Exponents 1 to 254 leave out zeros, denormals, infinities and NaN, which HostLayout could not
  // be compared on.
  std::uniform_int_distribution<std::uint32_t> exponent(1, 254), mantissa(0, (1u << 23) - 1), sign(0, 1);
  for (int i = 0; i < 4000; ++i) {
    const std::uint32_t bits = (sign(random) << 31) | (exponent(random) << 23) | mantissa(random);
    const float v = std::bit_cast<float>(bits);
    char text[64];
    // Nine significant digits are enough to get every float back exactly, so a difference below
    // comes from the conversion and not from the printed text.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    ConvertFloatConstant(text);
    ASSERT_EQ(Bytes(), HostLayout(v)) << text;
  }
  // Values just below a power of two keep their own exponent.
  for (int e = -20; e < 30; ++e) {
    // For e = 0 this is the float just under 1, whose exponent byte is 126. Rounding it up to 1.0
    // while converting would give 127.
    const float below = std::nextafter(std::ldexp(1.0f, e), 0.0f);
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(below));
    ConvertFloatConstant(text);
    ASSERT_EQ(Bytes(), HostLayout(below)) << text;
  }
}

// A literal written with a sign takes the width of where it goes, as an
// assignment of it would: -5 into a WORD is 65531, into a DWORD $FFFFFFFB.
TEST(ResolveOperand, ASignedLiteralIsSizedByItsDestination) {
  struct Case {
    const char* text;
    int bytes;
    std::uint32_t value;
  };
  // The value is cut to the destination's bytes: -300 in one byte is 512 - 300 = 212, or 0xD4, and
  // -70000 in two is 131072 - 70000 = 61072, or 0xEE90. Literals without a sign are cut in the
  // same way, so 300 in one byte leaves 44.
  const Case cases[] = {
      {"-5", 1, 251},          {"-5", 2, 65531},          {"-5", 4, 0xFFFFFFFBu},
      {"~5", 1, 250},          {"~5", 2, 65530},          {"~5", 4, 0xFFFFFFFAu},
      {"-300", 1, 0xD4},       {"-300", 2, 65236},        {"-300", 4, 0xFFFFFED4u},
      {"-70000", 2, 0xEE90},   {"-70000", 4, 0xFFFEEE90u}, {"-0", 2, 0},
      {"-$10", 2, 0xFFF0},     {"5", 2, 5},               {"300", 1, 44},
      {"70000", 2, 0x1170},    {"THREE", 4, 3},
  };
  for (const Case& c : cases) {
    FreshPass(3);
    DeclareOperands();
    State().Resolved = ResolvedOperand{};
    SetLine("X");
    ResolveOperand(true, c.text);
    EXPECT_EQ(State().Resolved.type, TC_CONST) << c.text;
    // The resolved text cannot be enough for this: -5 resolves to "251", yet a WORD needs 65531.
    // The sign and magnitude of the literal have to survive the resolve.
    EXPECT_EQ(ConstantSizedFor(State().Resolved, c.bytes), c.value) << c.text << " in " << c.bytes << " bytes";
  }
}
