#!/usr/bin/env bash
# Installs what the compiler and its tests need, builds the compiler (the INC
# folder is laid out beside the binary by the build), and compiles the example
# program, showing its result file. The tests are built by ./test.sh.
set -euo pipefail
cd "$(dirname "$0")"

# Each step says what it does when it begins and how long it took when it
# ends ("-- Installing packages: 95 s").
step_name="" step_start=$SECONDS
step() {
  if [ -n "$step_name" ]; then echo "-- $step_name: $((SECONDS - step_start)) s"; fi
  step_name=$1 step_start=$SECONDS
  if [ -n "$step_name" ]; then echo "== $step_name"; fi
}

# TAVRIN_JOBS: how many compile processes run at once (default: the
# processor count); on a shared machine give fewer.
jobs=${TAVRIN_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "setup.sh: TAVRIN_JOBS must be a number of processes (1 or more), not \"$jobs\"" >&2
  exit 2
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
step "Installing packages"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  g++ cmake make pkg-config libgtest-dev libinih-dev gputils gpsim python3 coreutils \
  clang libclang-rt-dev lld >/dev/null

# The compiler alone, with its INC folder; ./test.sh builds the tests, with
# the same C++ compiler: clang++ where it is installed (it builds the compiler
# and its tests in about half of g++'s processor time), else the default.
step "Building the compiler"
cxx=()
if command -v clang++ >/dev/null 2>&1; then cxx=(-DCMAKE_CXX_COMPILER=clang++); fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cxx[@]}" >/dev/null
cmake --build build -j"$jobs" --target tavrin inc_folder
test -x build/tavrin
test -d build/INC

# The example is compiled in a copy under build/, so the repository stays
# clean; the compiler writes its outputs beside the source. The setup fails
# unless the example compiles and assembles: a crash, a hang, no result file,
# an error status or a success without a hex file.
step "Compiling examples/COUNTER.BAS"
work=build/example
rm -rf "$work"
mkdir -p "$work"
cp examples/COUNTER.BAS "$work/"
status=0
timeout 120 build/tavrin "$work/COUNTER.BAS" || status=$?
echo
if [ "$status" -ge 124 ]; then
  echo "setup.sh: the compiler crashed or hung on the example (exit status $status)" >&2
  exit 1
fi
result="$work/COUNTER.QMR"
if [ ! -f "$result" ]; then
  echo "setup.sh: the compiler wrote no result file for the example (exit status $status);" >&2
  echo "          its messages above say why." >&2
  exit 1
fi
step ""
echo "== Result file $result"
sed 's/\r$//' "$result"
first=$(head -n 1 "$result" | tr -d '\r')
# Success is the status line "DEVICE,code,variables,"; anything else (ERROR,
# ASSEMBLER ERRORS ...) is a failed compile.
if [[ ! "$first" =~ ^[0-9A-Za-z]+,[0-9]+,[0-9]+,$ ]]; then
  echo "setup.sh: the example did not compile (status line \"$first\"); the result file above says why." >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "setup.sh: the result file reports success but the compiler ended with status $status" >&2
  exit 1
fi
# A result that claims success must be true: the assembler made the hex file.
if [ ! -f "$work/COUNTER.hex" ]; then
  echo "setup.sh: the result file reports success but there is no $work/COUNTER.hex" >&2
  exit 1
fi
echo "== Compiled: $work/COUNTER.ASM, COUNTER.QMZ and COUNTER.hex"
