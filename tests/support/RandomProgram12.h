#pragma once
// A random 12-bit program over a few bytes of the program's own, so that the
// compiler's own rows decide whether it fits: WORD and BYTE scalars and an
// array, arithmetic with multiplies and divides, compares, FOR loops, DEC
// output; with gosub also subroutines, FOR loops with computed ends,
// SELECTs on expressions and long jump tables (BRANCHL, ON ... GOTOL) whose
// later entries call the subroutines.
#include <random>
#include <string>
#include <vector>

namespace support {

class RandomProgram12 {
 public:
  explicit RandomProgram12(unsigned seed) : random_(seed) {}

  std::string Make(const std::string& device, bool gosub);

 private:
  int Pick(int n);
  const std::string& One(const std::vector<std::string>& names);
  std::string Element();
  std::string Operand();
  std::string Expression();
  std::string Destination();
  std::string Assignment();
  std::string Statement(bool gosub);

  std::mt19937 random_;
  std::vector<std::string> words_, bytes_;
  bool arrayWord_ = false;
  int arrayLength_ = 2;
  int tables_ = 0;
};

}  // namespace support
