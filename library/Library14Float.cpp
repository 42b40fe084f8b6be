// Float library requests and placement for the 14-bit core. The float
// routines come from FL14SC.INC, which assembles the parts whose request
// symbols the header defines; the writer adds up their sizes to decide
// whether the include fits in page 0.
#include <string>

#include "library/Library14Parts.h"

namespace {

// Shared routines of the float library, by number, and what each brings in.
constexpr int kSharedCount = 8; // 1 to 7 used
constexpr std::uint16_t kSharedWords[kSharedCount] = {0, 3, 11, 6, 11, 19, 47, 34};
constexpr unsigned kSharedBringsIn[kSharedCount] = {
    0, 0, 0, 0, 0,
    (1u << 2) | (1u << 1),                                          // 5: 2, 1
    (1u << 5) | (1u << 4) | (1u << 3) | (1u << 2) | (1u << 1),      // 6: 5, 4, 3, 2, 1
    (1u << 1) | (1u << 3) | (1u << 4)};                             // 7: 1, 3, 4

struct FloatPart {
  RequestFlag flag;
  const char* symbol;
  std::uint16_t words;
  unsigned shared;    // shared routines it brings in
  RequestFlag brings; // another part it requests
};

using R = LibraryRequestFlags;
const FloatPart kFloatParts[] = {
    {&R::NeedTAEQB_32, "TAEQB@32_REQ = 1", 17, 0, nullptr},
    {&R::NeedTAGEB_32, "TAGEB@32_REQ = 1", 56, 0, nullptr},
    {&R::NeedTAGTB_32, "TAGTB@32_REQ = 1", 60, 0, nullptr},
    {&R::NeedTALTB_32, "TALTB@32_REQ = 1", 60, 0, nullptr},
    {&R::NeedFPS_32, "FPS@32_REQ = 1", 140, 0, &R::NeedFPA_32},
    {&R::NeedFPA_32, "FPA@32_REQ = 1", 138, (1u << 7) | (1u << 5) | (1u << 6) | (1u << 2), nullptr},
    {&R::NeedFPD_32, "FPD@32_REQ = 1", 138, (1u << 3) | (1u << 4) | (1u << 2), nullptr},
    {&R::NeedFPM_32, "FPM@32_REQ = 1", 83, (1u << 3) | (1u << 2) | (1u << 4), nullptr},
    {&R::NeedINT_3232, "INT@3232_REQ = 1", 125, 0, nullptr},
    {&R::NeedFLO_0832U, "FLO@0832U_REQ = 1", 21, 0, &R::NeedFLO_3232S},
    {&R::NeedFLO_1632U, "FLO@1632U_REQ = 1", 19, 0, &R::NeedFLO_3232S},
    {&R::NeedFLO_3232S, "FLO@3232S_REQ = 1", 17,
     (1u << 6) | (1u << 5) | (1u << 4) | (1u << 3) | (1u << 2) | (1u << 1), nullptr},
};

} // namespace

std::uint16_t WriteFloatRequests14(LibraryWriter& w) {
  LibraryRequestFlags& r = w.Requests();
  std::uint16_t size = 0;
  unsigned shared = 0;
  for (const FloatPart& part : kFloatParts) {
    if (!(r.*part.flag)) continue;
    size = static_cast<std::uint16_t>(size + part.words);
    shared |= part.shared;
    if (part.brings) r.*part.brings = true;
    w.Text(part.symbol);
    r.NeedFloatLibrary = true;
  }
  for (int n : {6, 5, 7, 4, 2, 3, 1}) {
    if (!(shared & (1u << n))) continue;
    size = static_cast<std::uint16_t>(size + kSharedWords[n]);
    shared |= kSharedBringsIn[n];
  }
  return size;
}

void PlaceFloatLibrary14(LibraryWriter& w, std::uint16_t floatSize) {
  LibraryContext& ctx = w.Context();
  if (!ctx.requests.NeedFloatLibrary) return;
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
