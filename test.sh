#!/usr/bin/env bash
# Builds and runs the whole test suite in three stages: a normal build, one
# with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz target.
# Every stage runs whatever an earlier one found; the failures are listed at
# the end and the exit status is non-zero when there was any. Each step says
# how long it took.
set -uo pipefail
cd "$(dirname "$0")"
# TAVRIN_JOBS: how many compile and test processes run at once (default: the
# processor count); on a shared machine give fewer.
jobs=${TAVRIN_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "test.sh: TAVRIN_JOBS must be a number of processes (1 or more), not \"$jobs\"" >&2
  exit 2
fi
failures=()

# Runs one stage; a failing stage is noted and the next one still runs.
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  if ! "$@"; then
    failures+=("$name")
    echo "test.sh: stage failed: $name" >&2
  fi
  echo "== $name: $((SECONDS - start)) s"
}

# Runs one step of a stage and says how long it took.
timed() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "-- $name: $((SECONDS - start)) s"
  return "$status"
}

# gpsim's answers of the normal stage's simulations: the sanitizer stage runs
# the same tests with a compiler built with the sanitizers, and each of its
# simulations whose program (the .hex, the .cod and every symbol) and script
# are the same as the normal stage's takes the recorded answer, checked as a fresh one
# (tests/rig/Simulator.cpp); any other is simulated afresh and counted.
answers=$PWD/build/sim-answers

# The normal build uses clang++ where it is installed, as setup.sh does (it
# builds in about half of g++'s processor time), else the default.
normal_options=()
if command -v clang++ >/dev/null 2>&1; then normal_options=(-DCMAKE_CXX_COMPILER=clang++); fi

normal_build() {
  rm -rf "$answers"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${normal_options[@]}" >/dev/null &&
    timed "build" cmake --build build -j"$jobs" &&
    TAVRIN_SIM_RECORD=$answers timed "tests" ctest --test-dir build --output-on-failure -j"$jobs"
}

# Where clang++ and its libFuzzer runtime are installed, the sanitizer stage
# builds with clang++ and with the fuzzing instrumentation as well, so that the
# fuzz stage takes its targets from the same build instead of compiling the
# compiler a third time; elsewhere it builds with the default compiler.
fuzzer_available() {
  local probe found=0
  probe=$(mktemp -d)
  printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' >"$probe/probe.cpp"
  if command -v clang++ >/dev/null 2>&1 &&
     clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
    found=1
  fi
  rm -rf "$probe"
  [ "$found" = 1 ]
}

fuzzing=0
if fuzzer_available; then
  fuzzing=1
  sanitizer_dir=build-asan
  sanitizer_options=(-DCMAKE_CXX_COMPILER=clang++ -DTAVRIN_FUZZ=ON)
else
  sanitizer_dir=build-asan-gcc
  sanitizer_options=()
fi

sanitizer_build() {
  local misses=$answers/misses
  rm -rf "$misses"
  # Starting the sanitized test program costs a second or more, so its tests
  # run as a few processes (shards) instead of one process a test: eight a
  # job, so that the last shards to start, whichever hold the heavy tests,
  # leave the other jobs little time idle.
  local shards=$((jobs * 8 > 8 ? jobs * 8 : 8))
  cmake -S . -B "$sanitizer_dir" -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON -DTAVRIN_TEST_SHARDS="$shards" \
    "${sanitizer_options[@]}" >/dev/null &&
    timed "build" cmake --build "$sanitizer_dir" -j"$jobs" || return 1
  # The checks of the source tree that involve no build (the device files
  # against gputils, the layering, the instruction sink) ran in the normal
  # stage and would find the same here.
  local status=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    TAVRIN_SIM_REPLAY=$answers timed "tests" ctest --test-dir "$sanitizer_dir" --output-on-failure -j"$jobs" \
    -E '^(device_files|layering|instruction_sink)$' || status=$?
  local recorded missed
  recorded=$(find "$answers" -maxdepth 1 -name '*.out' 2>/dev/null | wc -l)
  missed=$(find "$misses" -type f 2>/dev/null | wc -l)
  echo "simulations: $recorded answers of the normal stage; $missed program(s) or script(s) differed and were simulated afresh"
  return "$status"
}

# The fuzz target (fuzz/) compiles mutated sources through the whole compiler
# in one process under ASan and UBSan for 60 seconds; any crash, leak, hang,
# undefined behaviour or runaway memory use fails the run, and the input that
# found it is left in build-fuzz/findings/ (keep it in fuzz/regressions/ once
# mended). Found inputs are kept in build-fuzz/corpus between runs.
# Where clang or its libFuzzer runtime is missing (setup.sh installs both) the
# step is skipped with a note, unless TAVRIN_FUZZ_REQUIRED=1 (set by CI).
fuzz() {
  local status=0
  if [ "$fuzzing" = 0 ]; then
    if [ "${TAVRIN_FUZZ_REQUIRED:-0}" = 1 ]; then
      echo "test.sh: clang++ with libFuzzer is needed for the fuzz step (install clang and libclang-rt-dev)" >&2
      return 1
    fi
    echo "test.sh: fuzz step skipped: clang++ with libFuzzer is not installed (clang, libclang-rt-dev)" >&2
    return 0
  fi
  # The targets come from the sanitizer stage's build (built there already
  # unless that stage failed early).
  cmake --build "$sanitizer_dir" -j"$jobs" --target tavrin_fuzz tavrin_fuzz_nesting || return 1
  local targets=$sanitizer_dir
  mkdir -p build-fuzz/corpus build-fuzz/findings build-fuzz/nesting-corpus build-fuzz/deep
  export ASAN_OPTIONS=detect_leaks=1:max_malloc_fill_size=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  "$targets"/tavrin_fuzz -max_total_time=60 -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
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
  "$targets"/tavrin_fuzz -timeout=120 -rss_limit_mb=2048 -close_fd_mask=3 -artifact_prefix=build-fuzz/findings/ \
    "$deep"/*.bas >build-fuzz/fuzz-deep.log 2>&1 || status=$?
  [ "$status" -eq 0 ] || { fuzz_failed build-fuzz/fuzz-deep.log "$status"; return 1; }
  echo "deep inputs: $(ls "$deep"/*.bas | wc -l) compiled"
  "$targets"/tavrin_fuzz_nesting -max_total_time=30 -timeout=60 -rss_limit_mb=2048 -max_len=256 \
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
