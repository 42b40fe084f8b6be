#pragma once
// The nearest of some known words to a word that is none of them, for the
// messages that name a misspelt statement, variable or label.
#include <string>
#include <string_view>
#include <vector>

// The candidate nearest the word when it is a letter or two away (one for a
// word of three or four letters, two for a longer one; a shorter word is
// never matched): a letter changed, added, dropped, or two letters swapped
// each count one. Ties go to the earlier candidate. Empty when none is near.
std::string NearestWord(std::string_view word, const std::vector<std::string_view>& candidates);

// " (did you mean X?)" for the nearest candidate, or empty: the tail of a
// message that names the word.
std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates);

// What a place in a statement takes: any value, or a variable to store into.
enum class NamePlace { Value, Destination };

// The names the program has declared that could stand at such a place
// (variables, aliases, arrays, the device's registers, and for a value also
// constants), as the program writes them. The compiler's own names (XTAL,
// the function words kept from use as names, the interrupt's save bytes) are
// never offered.
std::vector<std::string_view> DeclaredNames(NamePlace place = NamePlace::Value);
