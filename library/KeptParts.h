#pragma once
// Parts of the library kept to be written again. The rounds of a compile ask
// for the library of records that differ in a few rows, and a part written
// from the same fields of the record, whose lookups find the same rows, is
// the same text (LibraryWriter::RecordPart and WriteAgain).
//
//   static KeptParts<MacroFields> kept;
//   kept.Write(w, MacroFields{...}, [&] { WriteMacros(w); });
//
// The fields given are every field of the record the part reads besides the
// rows it looks up; a part holds until `kKept` others have been recorded.
#include <cstddef>
#include <deque>
#include <utility>

#include "library/LibraryWriter.h"

template <typename Fields, std::size_t kKept = 4>
class KeptParts {
 public:
  template <typename Write>
  void Write(LibraryWriter& w, const Fields& fields, Write write) {
    // A kept part whose lookups stop finding the same rows has made the
    // lookups the writing makes first: the same fields lead to the same
    // lookups up to the first that finds another row.
    for (const auto& [kept, part] : kept_)
      if (kept == fields && w.WriteAgain(part)) return;
    WrittenPart part = w.RecordPart(write);
    if (kept_.size() == kKept) kept_.pop_front();
    kept_.emplace_back(fields, std::move(part));
  }
  void Clear() { kept_.clear(); }

 private:
  std::deque<std::pair<Fields, WrittenPart>> kept_;
};
