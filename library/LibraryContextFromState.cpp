// Gathering the library writers' record from the compiler state, and putting
// back what they changed.
#include "core/CompilerState.h"
#include "library/LibraryContext.h"

LibraryContext LibraryContextFromState() {
  const CompilerState& s = State();
  LibraryContext ctx;
  ctx.libraryPath = s.LibraryPath;
  ctx.compilerFolder = s.CompilerFolder;
  ctx.banner = s.Banner;
  ctx.deviceName = s.DeviceName;
  for (std::uint32_t i = 0; i < s.EdataCount && i < s.EdataItemList.size(); ++i)
    ctx.edataItems.push_back(s.EdataItemList[i]);
  ctx.xtal = s.Declare.XTAL;
  ctx.requests = s.Requests;
  ctx.disables = s.Disables;
  return ctx;
}

void StoreLibraryResults(const LibraryContext& ctx) {
  CompilerState& s = State();
  s.Requests = ctx.requests;
  s.FloatHighMemoryFlag = ctx.floatLibraryHigh;
  s.ErrorCount += ctx.errorCount;
  for (const std::string& message : ctx.messages) s.MessageList.push_back(message);
}
