#pragma once
// The pass that notes where the program declares each name (the
// DeclarationPlaces of the compiler state): pass 2, or pass 3 where a
// compile goes from pass 1 straight to it.
#include <cstdint>

void NoteDeclarationPlacesIn(std::uint8_t pass);
