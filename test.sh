#!/usr/bin/env bash
# Builds and runs the whole test suite in three stages: a normal build, one
# with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz target.
# Every stage runs whatever an earlier one found; the failures are listed at
# the end and the exit status is non-zero when there was any.
set -uo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
failures=()

# Runs one stage; a failing stage is noted and the next one still runs.
stage() {
  local name=$1
  shift
  echo "== $name"
  if ! "$@"; then
    failures+=("$name")
    echo "test.sh: stage failed: $name" >&2
  fi
}

normal_build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build build -j"$jobs" &&
    ctest --test-dir build --output-on-failure -j"$jobs"
}

sanitizer_build() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON >/dev/null &&
    cmake --build build-asan -j"$jobs" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-asan --output-on-failure -j"$jobs"
}

# The fuzz target (fuzz/) compiles mutated sources through the whole compiler
# in one process under ASan and UBSan for 60 seconds; any crash, leak, hang,
# undefined behaviour or runaway memory use fails the run, and the input that
# found it is left in build-fuzz/findings/ (keep it in fuzz/regressions/ once
# mended). Found inputs are kept in build-fuzz/corpus between runs.
# Where clang or its libFuzzer runtime is missing (setup.sh installs both) the
# step is skipped with a note, unless TAVRIN_FUZZ_REQUIRED=1 (set by CI).
fuzz() {
  local probe status=0
  probe=$(mktemp -d)
  printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' >"$probe/probe.cpp"
  if ! command -v clang++ >/dev/null 2>&1 ||
     ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
    rm -rf "$probe"
    if [ "${TAVRIN_FUZZ_REQUIRED:-0}" = 1 ]; then
      echo "test.sh: clang++ with libFuzzer is needed for the fuzz step (install clang and libclang-rt-dev)" >&2
      return 1
    fi
    echo "test.sh: fuzz step skipped: clang++ with libFuzzer is not installed (clang, libclang-rt-dev)" >&2
    return 0
  fi
  rm -rf "$probe"
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTAVRIN_FUZZ=ON >/dev/null &&
    cmake --build build-fuzz -j"$jobs" --target tavrin_fuzz tavrin_fuzz_nesting || return 1
  mkdir -p build-fuzz/corpus build-fuzz/findings build-fuzz/nesting-corpus build-fuzz/deep
  export ASAN_OPTIONS=detect_leaks=1:max_malloc_fill_size=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  build-fuzz/tavrin_fuzz -max_total_time=60 -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -close_fd_mask=3 -artifact_prefix=build-fuzz/findings/ \
    build-fuzz/corpus fuzz/corpus fuzz/regressions >build-fuzz/fuzz.log 2>&1 || status=$?
  grep -E '^(stat::|Done )' build-fuzz/fuzz.log || true
  [ "$status" -eq 0 ] || { fuzz_failed build-fuzz/fuzz.log "$status"; return 1; }

  # Deep nesting, which no 4 KB input reaches: each block kind (and a mix)
  # 20,000 levels deep, open and closed, through the same target once each; then
  # the nesting target, which repeats each line of its (short) inputs past the
  # nesting limit, for 30 seconds.
  echo "== Fuzzing deep nesting"
  local deep=build-fuzz/deep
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
  build-fuzz/tavrin_fuzz -timeout=120 -rss_limit_mb=2048 -close_fd_mask=3 -artifact_prefix=build-fuzz/findings/ \
    "$deep"/*.bas >build-fuzz/fuzz-deep.log 2>&1 || status=$?
  [ "$status" -eq 0 ] || { fuzz_failed build-fuzz/fuzz-deep.log "$status"; return 1; }
  echo "deep inputs: $(ls "$deep"/*.bas | wc -l) compiled"
  build-fuzz/tavrin_fuzz_nesting -max_total_time=30 -timeout=60 -rss_limit_mb=2048 -max_len=256 \
    -print_final_stats=1 -close_fd_mask=3 -artifact_prefix=build-fuzz/findings/ \
    build-fuzz/nesting-corpus fuzz/nesting >build-fuzz/fuzz-nesting.log 2>&1 || status=$?
  grep -E '^(stat::|Done )' build-fuzz/fuzz-nesting.log || true
  [ "$status" -eq 0 ] || { fuzz_failed build-fuzz/fuzz-nesting.log "$status"; return 1; }
}

fuzz_failed() { # log, status
  tail -n 60 "$1"
  echo "test.sh: the fuzz target found a fault (exit status $2); the input is in build-fuzz/findings/" >&2
}

nest() { # name, opener, closer: 20,000 levels of one block kind, open and closed
  local deep=build-fuzz/deep
  # yes ends by SIGPIPE when head has its lines
  { yes "$2" | head -n 20000 || true; } >"$deep/$1-open.bas"
  { cat "$deep/$1-open.bas"; yes "$3" | head -n 20000 || true; } >"$deep/$1-closed.bas"
}

stage "Normal build" normal_build
stage "AddressSanitizer and UndefinedBehaviorSanitizer build" sanitizer_build
stage "Fuzzing for 60 seconds (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)" fuzz

if [ "${#failures[@]}" -ne 0 ]; then
  echo "test.sh: ${#failures[@]} stage(s) failed:" >&2
  printf '  %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "== All stages passed"
