#pragma once
// The keys of the library's request set (state/LibraryFlags.h), as the
// library lists them: each appends its labels to `keys`.
#include <string_view>
#include <vector>

// Every label the rows name: a block's own (without its "/variant"), the
// routine whose request brings it in and the routines it needs.
void ListRowLabels(std::vector<std::string_view>& keys);
