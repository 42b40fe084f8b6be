// Float library requests and placement for the 14-bit core. The float
// routines come from FL14SC.INC, which assembles the parts whose request
// symbols the header defines; the writer adds up their sizes to decide
// whether the include fits in page 0.
#include <string>

#include "library/Library14Parts.h"
#include "state/LibraryFlags.h"

namespace {

// Shared routines of the float library, by number, with their words: 1 the
// round-and-pack tail of add, multiply and divide (fp@rp), 2 the ordering of
// the comparisons (fp@cmp). Neither brings in another.
constexpr int kSharedCount = 3; // 1 and 2 used
constexpr std::uint16_t kSharedWords[kSharedCount] = {0, 50, 56};
constexpr unsigned kRoundAndPack = 1u << 1, kCompareOrder = 1u << 2;

struct FloatPart {
  std::string_view flag;
  const char* symbol;
  std::uint16_t words;
  unsigned shared;    // shared routines it brings in
  std::string_view brings; // another part it requests
};

// The words each part of FL14SC.INC assembles to (measured; the library's
// test assembles every part alone and compares).
const FloatPart kFloatParts[] = {
    {"TAEQB@32", "TAEQB@32_REQ = 1", 23, 0, {}},
    {"TAGEB@32", "TAGEB@32_REQ = 1", 5, kCompareOrder, {}},
    {"TAGTB@32", "TAGTB@32_REQ = 1", 5, kCompareOrder, {}},
    {"TALTB@32", "TALTB@32_REQ = 1", 5, kCompareOrder, {}},
    {"FPS@32", "FPS@32_REQ = 1", 3, 0, "FPA@32"},
    {"FPA@32", "FPA@32_REQ = 1", 172, kRoundAndPack, {}},
    {"FPD@32", "FPD@32_REQ = 1", 113, kRoundAndPack, {}},
    {"FPM@32", "FPM@32_REQ = 1", 73, kRoundAndPack, {}},
    {"INT@3232", "INT@3232_REQ = 1", 85, 0, {}},
    {"FLO@0832U", "FLO@0832U_REQ = 1", 5, 0, "FLO@3232S"},
    {"FLO@1632U", "FLO@1632U_REQ = 1", 3, 0, "FLO@3232S"},
    {"FLO@3232S", "FLO@3232S_REQ = 1", 88, 0, {}},
};

} // namespace

std::uint16_t WriteFloatRequests14(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  std::uint16_t size = 0;
  unsigned shared = 0;
  for (const FloatPart& part : kFloatParts) {
    if (!(r.Requested(part.flag))) continue;
    size = static_cast<std::uint16_t>(size + part.words);
    shared |= part.shared;
    if (!part.brings.empty()) r.Request(part.brings);
    w.Text(part.symbol);
    r.Request("FloatLibrary");
  }
  for (int n = 1; n < kSharedCount; ++n)
    if (shared & (1u << n)) size = static_cast<std::uint16_t>(size + kSharedWords[n]);
  return size;
}

void PlaceFloatLibrary14(LibraryWriter& w, std::uint16_t floatSize) {
  LibraryContext& ctx = w.Context();
  if (!ctx.requests.Requested("FloatLibrary")) return;
  const std::string include = " #include \"" + w.IncPath("FL14SC.INC") + "\"";
  if (ctx.codeSize <= 2048 || floatSize + w.WordCount() <= 2048) {
    w.AddWords(floatSize);
    w.Text(include);
    return;
  }
  ctx.floatLibraryHigh = true;
  w.Text("org@thispoint = $");
  ctx.codeSize -= 1023;
  w.Text("\torg " + std::to_string(ctx.codeSize));
  w.Text(include);
  w.Text("\torg org@thispoint");
}
