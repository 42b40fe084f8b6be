// Command-line entry of the compiler.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "tavrin: no source file given\n");
  return 1;
}
