// The graphic LCD statements through the compiler, run in gpsim on a 16F877A
// and an 18F452 with every write to the display's ports logged: a host model
// of the two controllers (Ks0108.h) rebuilds the picture, answers the
// program's reads, and the picture is compared pixel for pixel with the
// point sets the statements must draw. Each program starts on a display full
// of noise, so CLS must clear both halves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/statements/glcd/Ks0108.h"
#include "tests/support/TestNames.h"

namespace {

class GlcdPrograms : public ::testing::TestWithParam<std::string> {};

// A program for the wiring: the declarations, the statements and FINISH.
std::string Program(const glcd::Wiring& wiring, const std::string& body) {
  return wiring.Declares() + body + "FINISH:\nSTOP\n";
}

glcd::Model Noise() {
  glcd::Model m;
  m.Scramble();
  return m;
}

void ExpectPicture(const glcd::Run& run, const glcd::Picture& expected) {
  ASSERT_TRUE(run.sim.reachedLabel) << run.sim.output;
  EXPECT_TRUE(run.settled) << "the reads did not settle in " << run.rounds << " runs";
  EXPECT_TRUE(run.model.faults.empty()) << run.model.faults.front();
  const glcd::Picture screen = run.model.Screen();
  EXPECT_TRUE(screen == expected) << screen.Differences(expected);
  for (const glcd::Controller& c : run.model.chip) EXPECT_TRUE(c.displayOn);
}

// PLOT and UNPLOT change one pixel of a byte and keep the other seven; points
// off the display change nothing; PIXEL reads them back; LCDWRITE writes
// bytes to successive columns (across the two controllers) and LCDREAD reads
// them.
TEST_P(GlcdPrograms, PixelsBytesAndReadsBack) {
  const glcd::Wiring wiring;
  const std::string body =
      "DIM PXA AS BYTE\nDIM PXB AS BYTE\nDIM PXC AS BYTE\nDIM PXD AS BYTE\nDIM PXE AS BYTE\n"
      "DIM PXF AS BIT\nDIM PXW AS WORD\nDIM RDA AS BYTE\nDIM RDB AS BYTE\nDIM RDC AS BYTE\n"
      "DIM YY AS BYTE\nDIM XX AS BYTE\nDIM OY AS BYTE\nDIM OX AS BYTE\nDIM OW AS WORD\nDIM PXG AS BYTE\n"
      "DIM PXH AS BYTE\n"
      "CLS\n"
      "PLOT 5, 10\nPLOT 6, 10\nPLOT 7, 10\nUNPLOT 6, 10\nUNPLOT 20, 20\n"
      "PLOT 63, 127\nPLOT 0, 63\nPLOT 0, 64\nPLOT 8, 0\n"
      "OY = 70 : OX = 20 : PLOT OY, OX\nOY = 10 : OX = 130 : PLOT OY, OX\nOY = 255 : OX = 3 : PLOT OY, OX\n"
      "OY = 128 : PLOT OY, 5\nOW = 256 : PLOT OW, OW\nPLOT OW - 256, OW - 255\n"
      "PXG = 9 : OY = 70 : PXG = PIXEL OY, 10\nPXH = 9 : PXH = PIXEL 5, OW + 10\n"
      "YY = 41: XX = 99\nPLOT YY, XX\n"
      "PXA = PIXEL 5, 10\nPXB = PIXEL 6, 10\nPXC = PIXEL(63, 127)\nPXD = PIXEL 1, 0\n"
      "PXE = PIXEL YY, XX\nPXF = PIXEL 7, 10\nPXW = 65535\nPXW = PIXEL 0, 64\n"
      "LCDWRITE 2, 100, [1, 2, $F0]\n"
      "LCDWRITE 3, 62, [$FF, $81, XX]\n"
      "RDA = LCDREAD 2, 101\nRDB = LCDREAD 3, 64\nRDC = LCDREAD(3, 63)\n";
  const glcd::Run run = glcd::RunProgram(GetParam(), Program(wiring, body), wiring, Noise());
  glcd::Picture expected;
  for (auto [x, y] : {std::pair{10, 5}, {10, 7}, {127, 63}, {63, 0}, {64, 0}, {0, 8}, {1, 0}, {99, 41}, {100, 16},
                      {101, 17}, {63, 24}, {63, 31}})
    expected.Set(x, y);
  for (int y = 20; y < 24; ++y) expected.Set(102, y);
  for (int y = 24; y < 32; ++y) expected.Set(62, y);
  for (int bit = 0; bit < 8; ++bit)
    if ((99 >> bit) & 1) expected.Set(64, 24 + bit);
  ExpectPicture(run, expected);
  const rig::SimResult& s = run.sim;
  EXPECT_EQ(s.Byte("PXA"), 1);
  EXPECT_EQ(s.Byte("PXB"), 0);
  EXPECT_EQ(s.Byte("PXC"), 1);
  EXPECT_EQ(s.Byte("PXD"), 0);
  EXPECT_EQ(s.Byte("PXE"), 1);
  EXPECT_EQ(s.Word("PXW"), 1);
  EXPECT_EQ(s.Byte("PXG"), 0) << "a point off the display reads 0";
  EXPECT_EQ(s.Byte("PXH"), 0) << "so does one whose WORD x is past a byte";
  EXPECT_EQ(s.Byte("RDA"), 2);
  EXPECT_EQ(s.Byte("RDB"), 99);
  EXPECT_EQ(s.Byte("RDC"), 0x81);
}

// LINE, LINETO and BOX draw the point sets of Bresenham's line and of the
// square's outline, and erase them with a set operand of 0.
TEST_P(GlcdPrograms, LinesAndBoxesDrawTheirPointSets) {
  const glcd::Wiring wiring;
  const std::string body =
      "CLS\n"
      "LINE 1, 2, 2, 6, 4\n"          // (0,0)-(4,2) from (2,2)
      "LINE 1, 12, 2, 14, 6\n"        // (0,0)-(2,4) from (12,2)
      "LINE 1, 30, 12, 20, 2\n"       // right to left, upwards
      "LINE 1, 40, 40, 50, 45\nLINETO 1, 55, 60\n"
      "BOX 1, 45, 15, 5\nBOX 1, 45, 15, 2\nBOX 0, 45, 15, 2\n";
  const glcd::Run run = glcd::RunProgram(GetParam(), Program(wiring, body), wiring, Noise());
  glcd::Picture expected;
  glcd::Line(expected, 2, 2, 6, 4);
  glcd::Line(expected, 12, 2, 14, 6);
  glcd::Line(expected, 30, 12, 20, 2);
  glcd::Line(expected, 40, 40, 50, 45);
  glcd::Line(expected, 50, 45, 55, 60);
  glcd::Box(expected, 45, 15, 5);
  glcd::Box(expected, 45, 15, 2);
  glcd::Box(expected, 45, 15, 2, false);
  ExpectPicture(run, expected);
}

// CIRCLE draws the midpoint circle's point set (radius 10 in a variable,
// radius 31 across the two controllers, radius 0 the centre alone).
TEST_P(GlcdPrograms, CirclesDrawTheirPointSets) {
  const glcd::Wiring wiring;
  const std::string body =
      "DIM RAD AS BYTE\nRAD = 10\n"
      "CLS\n"
      "CIRCLE 1, 20, 45, RAD\n"
      "CIRCLE 1, 80, 32, 31\n"
      "CIRCLE 1, 3, 60, 0\n";
  const glcd::Run run = glcd::RunProgram(GetParam(), Program(wiring, body), wiring, Noise());
  glcd::Picture expected;
  glcd::Circle(expected, 20, 45, 10);
  glcd::Circle(expected, 80, 32, 31);
  expected.Set(3, 60);
  ExpectPicture(run, expected);
}

// The set-up turns both controllers on and sets their start line, whatever
// levels the chip-select latches held before (here both deselecting).
TEST_P(GlcdPrograms, SetUpReachesBothControllers) {
  const glcd::Wiring wiring;
  glcd::Model start;
  for (glcd::Controller& c : start.chip) c.startLine = 5;
  const glcd::Run run =
      glcd::RunProgram(GetParam(), Program(wiring, "PORTB = 255\nPLOT 0, 0\nPLOT 63, 64\n"), wiring, start);
  glcd::Picture expected;
  expected.Set(0, 0);
  expected.Set(64, 63);
  ExpectPicture(run, expected);
  for (const glcd::Controller& c : run.model.chip) EXPECT_EQ(c.startLine, 0);
}

// The longest line ends, drawing its point set; a line with an end off the
// display (in a byte, or in a WORD past a byte) draws nothing, and a LINETO
// goes on from that end.
TEST_P(GlcdPrograms, LongAndWrappingLinesEnd) {
  const glcd::Wiring wiring;
  const std::string body =
      "DIM EX AS BYTE\nDIM EY AS WORD\n"
      "CLS\n"
      "LINE 1, 0, 0, 127, 63\n"
      "EX = 128 : LINE 1, 0, 50, EX, 50\n"
      "EY = 300 : LINE 1, 5, 40, 20, EY\n"
      "EY = 64 : LINE 1, 5, 30, 20, EY\n"
      "LINETO 1, 100, 60\n"
      "EX = 100 : EY = 60 : LINE 1, EX, EY, 110, 62\n";
  const glcd::Run run = glcd::RunProgram(GetParam(), Program(wiring, body), wiring, Noise());
  glcd::Picture expected;
  glcd::Line(expected, 0, 0, 127, 63);
  glcd::Line(expected, 100, 60, 110, 62);
  ExpectPicture(run, expected);
}

// A BOX of size 255 ends: its outline wraps around the coordinates' byte
// and every point of it that lands on the display is written once (the
// writes are counted; the picture would take the reads of many runs).
TEST_P(GlcdPrograms, BoxOfSize255Ends) {
  const glcd::Wiring wiring;
  const glcd::Run run = glcd::RunProgram(GetParam(), Program(wiring, "CLS\nBOX 1, 100, 10, 255\n"), wiring,
                                         Noise(), 4'000'000, 1);
  ASSERT_TRUE(run.sim.reachedLabel) << run.sim.output;
  glcd::Picture p;
  std::size_t shown = 0;
  for (int a = 0; a <= 255; ++a)
    for (auto [dx, dy] : {std::pair{255, a}, {-255, a}, {255, -a}, {-255, -a}, {a, 255}, {-a, 255}, {a, -255},
                          {-a, -255}})
      shown += glcd::PlotPoint(p, 100 + dx, 10 + dy);
  EXPECT_EQ(run.model.dataWrites, 512u + shown);  // CLS writes 64 x 8 bytes to both halves at once
}

// The font of the PRINT programs: FONT n, character c, column k (0-5).
int FontByte(int font, int code, int column) { return (code * 37 + column * 11 + font * 91 + 5) & 255; }

// A FONT table of CDATA lines: font 0 whole (128 characters) and font 1 up
// to the characters used.
std::string FontTable() {
  std::string out = "FONT:\n";
  for (int font = 0; font < 2; ++font) {
    for (int code = 0; code < (font == 0 ? 128 : 72); ++code) {
      out += "CDATA ";
      for (int k = 0; k < 6; ++k) out += std::to_string(FontByte(font, code, k)) + (k < 5 ? ", " : "\n");
    }
    // The rest of font 0: 128 characters of 6 bytes, 768 in all.
  }
  return out;
}

// Six column bytes at a page from a pixel column on (wrapping after 125 as
// the text does).
void DrawBytes(glcd::Picture& p, int page, int& column, const std::vector<int>& bytes) {
  for (int byte : bytes) {
    for (int bit = 0; bit < 8; ++bit) p.Set(column, page * 8 + bit, (byte >> bit) & 1);
    column = column >= 125 ? 0 : column + 1;
  }
}

std::vector<int> Glyph(int font, int code, bool inverse = false) {
  std::vector<int> bytes;
  for (int k = 0; k < 6; ++k) bytes.push_back((inverse ? ~FontByte(font, code, k) : FontByte(font, code, k)) & 255);
  return bytes;
}

// PRINT draws each character's six columns from the FONT table at the text
// position that AT and CURSOR set (page, 6 pixels a character column), in
// two fonts, inverted or not, merged by XOR and OR with the picture, across
// the two controllers and past column 125 back to 0; numbers go through the
// character dispatcher.
TEST_P(GlcdPrograms, PrintDrawsCharactersFromTheFont) {
  const glcd::Wiring wiring;
  std::vector<int> under;
  std::string underList;
  for (int i = 0; i < 12; ++i) {
    under.push_back((i * 29 + 3) & 255);
    underList += std::to_string(under.back()) + (i < 11 ? ", " : "");
  }
  const std::string body =
      "DECLARE INTERNAL_FONT 1\n"
      "CLS\n"
      "LCDWRITE 5, 30, [" + underList + "]\n"
      "PRINT AT 1, 2, \"A\", INVERSE 1, \"A\", INVERSE 0, FONT 1, \"A\", INVERSE 1, \"B\"\n"
      "PRINT INVERSE 0, FONT 0, AT 7, 20, \"CD\"\n"
      "PRINT AT 3, 10, \"E\"\n"
      "PRINT AT 5, 5, XOR 1, \"A\", XOR 0, OR 1, \"B\", OR 0\n"
      "PRINT AT 4, 0, DEC 42\n"
      "CURSOR 6, 1\n"
      "PRINT 70\n"
      "GOTO FINISH\n" + FontTable();
  const glcd::Run run = glcd::RunProgram(GetParam(), Program(wiring, body), wiring, Noise(), 3'000'000);
  glcd::Picture expected;
  int column = 30;
  DrawBytes(expected, 5, column, under);
  column = 12;
  DrawBytes(expected, 1, column, Glyph(0, 'A'));
  DrawBytes(expected, 1, column, Glyph(0, 'A', true));
  DrawBytes(expected, 1, column, Glyph(1, 'A'));
  DrawBytes(expected, 1, column, Glyph(1, 'B', true));
  column = 120;
  DrawBytes(expected, 7, column, Glyph(0, 'C'));
  DrawBytes(expected, 7, column, Glyph(0, 'D'));
  column = 60;
  DrawBytes(expected, 3, column, Glyph(0, 'E'));
  std::vector<int> merged;
  for (int k = 0; k < 6; ++k) merged.push_back(FontByte(0, 'A', k) ^ under[k]);
  for (int k = 0; k < 6; ++k) merged.push_back(FontByte(0, 'B', k) | under[6 + k]);
  column = 30;
  DrawBytes(expected, 5, column, merged);
  column = 0;
  DrawBytes(expected, 4, column, Glyph(0, '4'));
  DrawBytes(expected, 4, column, Glyph(0, '2'));
  column = 6;
  DrawBytes(expected, 6, column, Glyph(0, 70));
  ExpectPicture(run, expected);
}

// The glyphs of a font (0 or 1) from one character on, as BUSOUT (or
// HBUSOUT) statements that write them into the EEPROM at control byte $A0,
// each list within one 64-byte page, then wait for the write to end.
std::string StoreGlyphs(const std::string& busout, int font, int first, int count) {
  std::string bytes;
  for (int code = first; code < first + count; ++code)
    for (int k = 0; k < 6; ++k) bytes += (bytes.empty() ? "" : ", ") + std::to_string(FontByte(font, code, k));
  return "EA = " + std::to_string(768 * font + 6 * first) + "\n" + busout + " $A0, EA, [" + bytes +
         "]\nDELAYMS 10\n";
}

// gpsim's 24xx-type I2C EEPROM of 32 KB (two address bytes) on PORTC.4 and
// PORTC.3, each line with its pull-up.
const std::vector<std::string> kFontEeprom = {
    "module library libgpsim_modules", "module load I2C-EEPROM256k ee", "module load pullup rsda",
    "module load pullup rscl",         "node nsda",                     "node nscl",
    "attach nsda portc4 ee.SDA rsda.pin", "attach nscl portc3 ee.SCL rscl.pin"};

// The font in a serial EEPROM (INTERNAL_FONT 0): the program writes the
// glyphs it prints into the EEPROM first, through the software bus or the
// MSSP; PRINT then reads them over the same bus (the MSSP's routines when
// the program drives it on its own pins) and draws the same pixels as from a
// table: two fonts, inverted or not, merged by XOR and OR, across the two
// controllers, past column 125 and through the character dispatcher, DWORDs
// of ten digits among them. The display's control lines share no port with
// the bus.
TEST_P(GlcdPrograms, PrintDrawsCharactersFromAFontEeprom) {
  glcd::Wiring wiring;
  wiring.rs = {"portb", 2};
  wiring.rw = {"portb", 3};
  wiring.en = {"portb", 4};
  std::vector<int> under;
  std::string underList;
  for (int i = 0; i < 12; ++i) {
    under.push_back((i * 29 + 3) & 255);
    underList += std::to_string(under.back()) + (i < 11 ? ", " : "");
  }
  for (const std::string busout : {"BUSOUT", "HBUSOUT"}) {
    SCOPED_TRACE(busout);
    const std::string body = "DECLARE INTERNAL_FONT 0\nDECLARE SDA_PIN PORTC.4\nDECLARE SCL_PIN PORTC.3\n"
                             "DIM EA AS WORD\nDIM QD AS DWORD\n" +
                             StoreGlyphs(busout, 0, '-', 1) + StoreGlyphs(busout, 0, '0', 5) +
                             StoreGlyphs(busout, 0, '6', 4) + StoreGlyphs(busout, 0, 'A', 5) +
                             StoreGlyphs(busout, 1, 'A', 1) +
                             "CLS\n"
                             "LCDWRITE 5, 30, [" + underList + "]\n"
                             "PRINT AT 1, 2, \"A\", INVERSE 1, \"A\", INVERSE 0, FONT 1, \"A\", FONT 0\n"
                             "PRINT AT 7, 20, \"CD\"\n"
                             "PRINT AT 3, 10, \"E\"\n"
                             "PRINT AT 5, 5, XOR 1, \"A\", XOR 0, OR 1, \"B\", OR 0\n"
                             "PRINT AT 4, 0, DEC 42\n"
                             "QD = 1234067890\nPRINT AT 2, 0, DEC QD\n"
                             "QD = -10000\nPRINT AT 6, 0, SDEC QD\n";
    const glcd::Run run = glcd::RunProgram(GetParam(), Program(wiring, body), wiring, Noise(), 4'000'000, 24,
                                           {kFontEeprom, ""});
    const bool mssp = busout == "HBUSOUT";
    EXPECT_EQ(run.compiled.assembly.symbols.Find("hbusin").has_value(), mssp);
    EXPECT_EQ(run.compiled.assembly.symbols.Find("busin").has_value(), !mssp);
    glcd::Picture expected;
    int column = 30;
    DrawBytes(expected, 5, column, under);
    column = 12;
    DrawBytes(expected, 1, column, Glyph(0, 'A'));
    DrawBytes(expected, 1, column, Glyph(0, 'A', true));
    DrawBytes(expected, 1, column, Glyph(1, 'A'));
    column = 120;
    DrawBytes(expected, 7, column, Glyph(0, 'C'));
    DrawBytes(expected, 7, column, Glyph(0, 'D'));
    column = 60;
    DrawBytes(expected, 3, column, Glyph(0, 'E'));
    std::vector<int> merged;
    for (int k = 0; k < 6; ++k) merged.push_back(FontByte(0, 'A', k) ^ under[k]);
    for (int k = 0; k < 6; ++k) merged.push_back(FontByte(0, 'B', k) | under[6 + k]);
    column = 30;
    DrawBytes(expected, 5, column, merged);
    column = 0;
    DrawBytes(expected, 4, column, Glyph(0, '4'));
    DrawBytes(expected, 4, column, Glyph(0, '2'));
    // A DWORD's ten digits, and a signed one (its digits pass through this
    // print, whose bus routines use scratch bytes of their own).
    for (const auto& [page, text] : {std::pair{2, "1234067890"}, std::pair{6, "-10000"}}) {
      column = 0;
      for (const char* c = text; *c; ++c) DrawBytes(expected, page, column, Glyph(0, *c));
    }
    ExpectPicture(run, expected);
  }
}

// A font EEPROM that does not answer (FONT_ADDR 3, control byte $A6, where
// the bus has none): each character's transfer ends at its control byte,
// the character is left out and the text column stays; the bus is left
// idle and the program goes on drawing.
TEST_P(GlcdPrograms, AFontEepromThatDoesNotAnswerLeavesTheCharacterOut) {
  glcd::Wiring wiring;
  wiring.rs = {"portb", 2};
  wiring.rw = {"portb", 3};
  wiring.en = {"portb", 4};
  const std::string body = "DECLARE FONT_ADDR 3\nDECLARE SDA_PIN PORTC.4\nDECLARE SCL_PIN PORTC.3\n"
                           "CLS\nPRINT AT 2, 3, \"AB\", DEC 7\nPLOT 10, 10\n";
  const glcd::Run run =
      glcd::RunProgram(GetParam(), Program(wiring, body), wiring, Noise(), 2'000'000, 24, {kFontEeprom, ""});
  glcd::Picture expected;
  expected.Set(10, 10);
  ExpectPicture(run, expected);
  EXPECT_EQ(run.sim.Byte("_GLCD_XPOS"), 18);
  EXPECT_EQ(run.sim.Byte("BPF") & 0xF0, 0) << "a bus transfer left open";
  // The control byte: FONT_ADDR x 2 OR $A1 (the read bit is set by the bus
  // routine itself).
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", GetParam(), Program(wiring, body));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  std::ifstream in(dir.File("PROG.QMZ"));
  const std::string library((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(library.find("\tmovlw 167\n\tcall busout\n"), std::string::npos);
}

// A copy of the compiler whose INC folder holds the built one's files and
// the program's own include file.
std::string CompilerWithInclude(const rig::TempDir& dir, const std::string& name, const std::string& text) {
  namespace fs = std::filesystem;
  const std::string home = dir.File("compiler");
  fs::create_directories(home + "/INC");
  std::error_code linkFailed;
  fs::create_hard_link(rig::CompilerPath(), home + "/tavrin", linkFailed);
  if (linkFailed) fs::copy_file(rig::CompilerPath(), home + "/tavrin");
  for (const fs::directory_entry& entry : fs::directory_iterator(rig::IncFolder()))
    fs::create_symlink(entry.path(), home + "/INC/" + entry.path().filename().string());
  dir.Write("compiler/INC/" + name, text);
  return home + "/tavrin";
}

// The program's own print routine: character W drawn as one column byte
// (its code) through glcd@p at page _GLCD_YPOS, column _GLCD_XPOS, which
// then steps on; it keeps the settings the library gave it (when it gave
// them) in _PSHIFT#LEFT and counts the calls of its set@font.
const char* const kExternalPrint =
    "print\n"
    "\tmovwf _PPRINT#DATA\n"
    "\tmovf _GLCD_YPOS,w\n"
    "\tmovwf GEN\n"
    "\tmovf _GLCD_XPOS,w\n"
    "\tmovwf GENH\n"
    "\tmovf _PPRINT#DATA,w\n"
    "\tcall glcd@p\n"
    "\tincf _GLCD_XPOS,f\n"
    "\tifdef FONT@REQ\n"
    "\tmovlw FONT@REQ + 2 * MODIFIERS@REQ + 4 * INVERSE_MOD@REQ + 8 * XOR_MOD@REQ + 16 * OR_MOD@REQ + 32 * "
    "INTERNAL@FONT + 64 * FONT_SLAVE@ADDR\n"
    "\tmovwf _PSHIFT#LEFT\n"
    "\tendif\n"
    "\tmovf _PPRINT#DATA,w\n"
    "\treturn\n"
    "set@font\n"
    "\tincf _PFONT#HT,f\n"
    "\treturn\n";

// GLCD_EXTERNAL_PRINT: PRINT's characters, quoted or through the character
// dispatcher (DEC), go to the program's own routine, which the start-up code
// jumps over; AT and CURSOR keep the character column and page for it; the
// routine sees the settings and modifiers as its defines and calls the
// library's driver routines; FONT with a label hands the table's address to
// the routine's set@font.
TEST_P(GlcdPrograms, PrintRunsTheProgramsOwnRoutine) {
  const glcd::Wiring wiring;
  rig::TempDir home;
  const std::string compiler = CompilerWithInclude(home, "GPRINT.INC", kExternalPrint);
  const std::string body =
      "DECLARE GLCD_EXTERNAL_PRINT GPRINT\nDECLARE INTERNAL_FONT 1\nDECLARE FONT_ADDR 1\n"
      "CLS\n"
      "PRINT AT 2, 10, \"AB\", DEC 42, FONT MYFONT\n"
      "CURSOR 6, 100\n"
      "PRINT INVERSE 1, \"Z\"\n"
      "GOTO FINISH\nMYFONT:\nCDATA 1, 2, 3\n";
  const glcd::Run run =
      glcd::RunProgram(GetParam(), Program(wiring, body), wiring, Noise(), 2'000'000, 24, {{}, compiler});
  glcd::Picture expected;
  int column = 10;
  DrawBytes(expected, 2, column, {'A', 'B', '4', '2'});
  column = 100;
  DrawBytes(expected, 6, column, {'Z'});
  ExpectPicture(run, expected);
  const rig::SimResult& s = run.sim;
  EXPECT_EQ(s.Byte("_GLCD_XPOS"), 101);
  EXPECT_EQ(s.Byte("_GLCD_YPOS"), 6);
  EXPECT_EQ(s.Byte("_PSHIFT#LEFT"), 2 + 4 + 32 + 64);  // modifiers, INVERSE, INTERNAL_FONT 1, FONT_ADDR 1
  EXPECT_EQ(s.Byte("_PFONT#HT"), 1);
  const std::int64_t table = run.compiled.assembly.symbols.Value("MYFONT");
  EXPECT_EQ(s.Byte("_PFONT_TBL#ADDRS"), table & 255);
  EXPECT_EQ(s.Byte("_PFONT_TBL#ADDRSH"), (table >> 8) & 255);
}

// The character dispatcher reaches the program's own print routine on a
// one-page 14-bit device too (no page bits to set), and on a two-page one
// with its page bits; the routine gets its settings as defines, or with
// #DISABLE PRINT only the request line.
TEST(GlcdExternalPrint, AssemblesOnOneAndTwoPageDevices) {
  rig::TempDir home;
  const std::string compiler = CompilerWithInclude(home, "GPRINT.INC", kExternalPrint);
  struct Case {
    const char* device;
    const char* directive;
    const char* present;
    const char* absent;
  };
  const Case cases[] = {
      {"16F628A", "", "\t#define INTERNAL@FONT 0\n\t#define FONT_SLAVE@ADDR 0\n", "bsf 10,3"},
      {"16F88", "", "\tif ((print & 2048) == 0)\n\tbcf 10,3\n\telse\n\tbsf 10,3\n\tendif\n\tgoto print\n",
       "set@page print"},
      {"16F88", "#DISABLE PRINT\n", "PRINT#REQ = 1\n", "#define INTERNAL@FONT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.directive);
    rig::TempDir dir;
    const rig::Compilation compiled = rig::CompileBasic(
        dir, "PROG.BAS",
        std::string("DEVICE ") + c.device + "\n" + c.directive +
            "DECLARE LCD_TYPE GRAPHIC\nDECLARE LCD_DTPORT PORTB\nDECLARE LCD_RSPIN PORTA.0\n"
            "DECLARE LCD_RWPIN PORTA.1\nDECLARE LCD_ENPIN PORTA.2\nDECLARE LCD_CS1PIN PORTA.3\n"
            "DECLARE LCD_CS2PIN PORTA.4\nDECLARE GLCD_EXTERNAL_PRINT GPRINT\n"
            "PRINT AT 1, 2, \"A\", DEC 42\n",
        {}, compiler);
    EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    std::ifstream in(dir.File("PROG.QMZ"));
    const std::string library((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(library.find(c.present), std::string::npos) << library;
    EXPECT_EQ(library.find(c.absent), std::string::npos);
  }
}

// Every graphic statement needs a graphic LCD declared; PRINT on one needs
// its font table; the 12-bit core has none of them.
// A constant coordinate off the display is an error naming its range.
TEST(GlcdRefusals, ConstantPointsOffTheDisplay) {
  const std::pair<const char*, const char*> cases[] = {
      {"PLOT 256, 256", "y coordinate 256 is off the display (0 to 63)"},
      {"PLOT 64, 0", "y coordinate 64 is off the display (0 to 63)"},
      {"UNPLOT 0, 128", "x coordinate 128 is off the display (0 to 127)"},
      {"PLOT -1, 0", "y coordinate -1 is off the display (0 to 63)"},
      {"LINE 1, 0, 0, 128, 0", "x coordinate 128 is off the display (0 to 127)"},
      {"LINE 1, 0, 0, 127, 60 + 4", "y coordinate 64 is off the display (0 to 63)"},
      {"LINETO 1, 5, 100", "y coordinate 100 is off the display (0 to 63)"},
      {"PXA = PIXEL 1, 300", "x coordinate 300 is off the display (0 to 127)"},
      {"DECLARE GLCD_X_SIZE 100\nPLOT 0, 100", "x coordinate 100 is off the display (0 to 99)"},
  };
  for (const auto& [statement, message] : cases) {
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(
        dir, "PROG.BAS", std::string("DEVICE 16F877A\nDECLARE LCD_TYPE GRAPHIC\nDIM PXA AS BYTE\n") + statement + "\n");
    EXPECT_FALSE(c.Succeeded()) << statement;
    EXPECT_NE(c.ResultText().find(message), std::string::npos) << statement << "\n" << c.ResultText();
  }
}

TEST(GlcdRefusals, EachStatementSaysWhy) {
  const char* const statements[] = {"PLOT 1, 2", "UNPLOT 1, 2", "LINE 1, 0, 0, 5, 5", "LINETO 1, 5, 5",
                                    "BOX 1, 5, 5, 2", "CIRCLE 1, 5, 5, 2", "LCDWRITE 1, 2, [3]",
                                    "PXA = PIXEL 1, 2", "PXA = LCDREAD 1, 2"};
  for (const char* statement : statements) {
    SCOPED_TRACE(statement);
    rig::TempDir dir;
    const rig::Compilation text =
        rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE 16F877A\nDIM PXA AS BYTE\n") + statement + "\n");
    EXPECT_FALSE(text.Succeeded());
    EXPECT_NE(text.ResultText().find("Graphic LCD not Declared"), std::string::npos) << text.ResultText();
    const rig::Compilation core12 = rig::CompileBasic(
        dir, "P12.BAS", std::string("DEVICE 16F505\nDECLARE LCD_TYPE GRAPHIC\nDIM PXA AS BYTE\n") + statement + "\n");
    EXPECT_FALSE(core12.Succeeded());
    EXPECT_NE(core12.ResultText().find("not supported with 12-bit core devices"), std::string::npos)
        << core12.ResultText();
  }
  rig::TempDir dir;
  const rig::Compilation noFont = rig::CompileBasic(
      dir, "PROG.BAS", "DEVICE 18F452\nDECLARE LCD_TYPE GRAPHIC\nDECLARE INTERNAL_FONT 1\nPRINT \"A\"\n");
  EXPECT_FALSE(noFont.Succeeded());
  EXPECT_NE(noFont.ResultText().find("Graphic LCD's internal font table not defined with the name 'FONT'"),
            std::string::npos)
      << noFont.ResultText();
  // Refused settings: each with the words of its message.
  const std::pair<const char*, const char*> settings[] = {
      {"DEVICE 16F628A\nDECLARE LCD_TYPE GRAPHIC\nDECLARE INTERNAL_FONT 1\nPRINT \"A\"\nFONT:\nCDATA 1\n",
       "not compatible with a graphic LCD's font table"},
      {"DEVICE 18F452\nDECLARE LCD_TYPE GRAPHIC\nDECLARE GLCD_STROBE_DELAY 300\nPLOT 1, 1\n",
       "GLCD_STROBE_DELAY 300 is out of range (0 to 255)"},
  };
  for (auto [program, message] : settings) {
    rig::TempDir one;
    const rig::Compilation c = rig::CompileBasic(one, "PROG.BAS", program);
    EXPECT_FALSE(c.Succeeded()) << program;
    EXPECT_NE(c.ResultText().find(message), std::string::npos) << program << c.ResultText();
  }
  const rig::Compilation comma = rig::CompileBasic(
      dir, "P2.BAS", "DEVICE 18F452\nDECLARE LCD_TYPE GRAPHIC\nLCDWRITE 1, 2, [3,]\nLCDWRITE 1, 2, [3\n");
  EXPECT_FALSE(comma.Succeeded());
}

INSTANTIATE_TEST_SUITE_P(Devices, GlcdPrograms, ::testing::Values("16F877A", "18F452"),
                         support::ParamName{});

} // namespace
