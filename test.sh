#!/usr/bin/env bash
# Builds and runs the whole test suite, once normally and once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

echo "== Normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# The fuzz target (fuzz/) compiles mutated sources through the whole compiler
# in one process under ASan and UBSan for 60 seconds; any crash, leak, hang,
# undefined behaviour or runaway memory use fails the run, and the input that
# found it is left in build-fuzz/findings/ (keep it in fuzz/regressions/ once
# mended). Found inputs are kept in build-fuzz/corpus between runs.
echo "== Fuzzing for 60 seconds (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)"
# Where clang or its libFuzzer runtime is missing (setup.sh installs both) the
# step is skipped with a note, unless TAVRIN_FUZZ_REQUIRED=1 (set by CI).
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' >"$probe/probe.cpp"
if ! command -v clang++ >/dev/null 2>&1 ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  if [ "${TAVRIN_FUZZ_REQUIRED:-0}" = 1 ]; then
    echo "test.sh: clang++ with libFuzzer is needed for the fuzz step (install clang and libclang-rt-dev)" >&2
    exit 1
  fi
  echo "test.sh: fuzz step skipped: clang++ with libFuzzer is not installed (clang, libclang-rt-dev)" >&2
  exit 0
fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTAVRIN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target tavrin_fuzz tavrin_fuzz_nesting
mkdir -p build-fuzz/corpus build-fuzz/findings build-fuzz/nesting-corpus build-fuzz/deep
export ASAN_OPTIONS=detect_leaks=1:max_malloc_fill_size=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fuzz_failed() {
  tail -n 60 "$1"
  echo "test.sh: the fuzz target found a fault (exit status $2); the input is in build-fuzz/findings/" >&2
  exit 1
}
status=0
build-fuzz/tavrin_fuzz -max_total_time=60 -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -close_fd_mask=3 -artifact_prefix=build-fuzz/findings/ \
  build-fuzz/corpus fuzz/corpus fuzz/regressions >build-fuzz/fuzz.log 2>&1 || status=$?
grep -E '^(stat::|Done )' build-fuzz/fuzz.log || true
[ "$status" -eq 0 ] || fuzz_failed build-fuzz/fuzz.log "$status"

# Deep nesting, which no 4 KB input reaches: each block kind (and a mix)
# 20,000 levels deep, open and closed, through the same target once each; then
# the nesting target, which repeats each line of its (short) inputs past the
# nesting limit, for 30 seconds.
echo "== Fuzzing deep nesting"
deep=build-fuzz/deep
nest() { # name, opener, closer (yes ends by SIGPIPE when head has its lines)
  { yes "$2" | head -n 20000 || true; } >"$deep/$1-open.bas"
  { cat "$deep/$1-open.bas"; yes "$3" | head -n 20000 || true; } >"$deep/$1-closed.bas"
}
nest for 'FOR A = 0 TO 1' 'NEXT'
nest while 'WHILE A = 1' 'WEND'
nest repeat 'REPEAT' 'UNTIL A = 1'
nest if 'IF A = 1 THEN' 'ENDIF'
nest select 'SELECT A
CASE 1' 'ENDSELECT'
nest mixed 'FOR A = 0 TO 1
WHILE A = 1
REPEAT
IF A = 1 THEN
SELECT A
CASE 1' 'ENDSELECT
ENDIF
UNTIL A = 1
WEND
NEXT'
status=0
build-fuzz/tavrin_fuzz -timeout=120 -rss_limit_mb=2048 -close_fd_mask=3 -artifact_prefix=build-fuzz/findings/ \
  "$deep"/*.bas >build-fuzz/fuzz-deep.log 2>&1 || status=$?
[ "$status" -eq 0 ] || fuzz_failed build-fuzz/fuzz-deep.log "$status"
echo "deep inputs: $(ls "$deep"/*.bas | wc -l) compiled"
status=0
build-fuzz/tavrin_fuzz_nesting -max_total_time=30 -timeout=60 -rss_limit_mb=2048 -max_len=256 \
  -print_final_stats=1 -close_fd_mask=3 -artifact_prefix=build-fuzz/findings/ \
  build-fuzz/nesting-corpus fuzz/nesting >build-fuzz/fuzz-nesting.log 2>&1 || status=$?
grep -E '^(stat::|Done )' build-fuzz/fuzz-nesting.log || true
[ "$status" -eq 0 ] || fuzz_failed build-fuzz/fuzz-nesting.log "$status"
