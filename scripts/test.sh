#!/usr/bin/env bash
# Builds everything with warnings as errors and the sanitizers, then runs every test:
# the in-process tests, the end-to-end tests in tmux, the include check and the replay of
# the saved fuzz corpus. The same run, with the fresh fuzzing of each target as well:
#   scripts/test.sh -L fuzzing        (only the fuzzing)
#   scripts/test.sh -LE none          (everything)
# Arguments go to ctest in place of the default "-LE fuzzing".
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v g++ >/dev/null || need+=(g++)
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
# LLVM's linker, which lays out the code of the first screen in one piece.
command -v ld.lld >/dev/null || need+=(lld)
# The terminfo library to link in (term.h and libtinfo.a).
[ -e /usr/include/term.h ] && [ -n "$(ls /usr/lib/*/libtinfo.a 2>/dev/null)" ] || need+=(libncurses-dev)
command -v tmux >/dev/null || need+=(tmux)
# The real screen multiplexer, between tmux and the program in one end-to-end test.
command -v screen >/dev/null || need+=(screen)
command -v strace >/dev/null || need+=(strace)
command -v python3 >/dev/null || need+=(python3)
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev libgmock-dev)
# The print helper's libraries (cairo, fontconfig, libpaper, libcups, zint) and its font;
# the print tests' own spooler, PDF reader and barcode reader.
command -v pkg-config >/dev/null || need+=(pkg-config)
[ -e /usr/include/cairo/cairo-pdf.h ] || need+=(libcairo2-dev)
[ -e /usr/include/cups/cups.h ] || need+=(libcups2-dev)
[ -e /usr/include/paper.h ] || need+=(libpaper-dev)
[ -e /usr/include/zint.h ] || need+=(libzint-dev)
command -v zbarimg >/dev/null || need+=(zbar-tools)
[ -e /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || need+=(fonts-dejavu-core)
[ -x /usr/sbin/cupsd ] || need+=(cups-daemon)
[ -x /usr/sbin/lpadmin ] || need+=(cups-client)
command -v pdftotext >/dev/null || need+=(poppler-utils)
command -v clang++ >/dev/null || need+=(clang)
[ -n "$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null)" ] || need+=(libclang-rt-dev)
if [ ${#need[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ]; then
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
    else
        echo "missing packages: ${need[*]} (apt-get install them)" >&2
        exit 1
    fi
fi

jobs=$(nproc)
# Whatever ends the run before the tests (a build that fails) still ends in the summary line.
results=(); status=0
trap '[ ${#results[@]} -gt 0 ] || echo "all tests: 0 passed, 1 failed (the build failed: no test ran)"' EXIT
# The fuzz targets need clang's libFuzzer; the tests replay their corpus and fuzz briefly.
fuzz_build=""
if command -v clang++ >/dev/null; then
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DBRANTOK_FUZZ=ON -DBRANTOK_TESTS=OFF >/dev/null
    cmake --build build/fuzz -j "$jobs"
    fuzz_build="$PWD/build/fuzz"
fi
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DBRANTOK_WERROR=ON -DBRANTOK_SANITIZE=ON -DBRANTOK_TESTS=ON \
      -DBRANTOK_FUZZ_BUILD="$fuzz_build" >/dev/null
cmake --build build/test -j "$jobs"

# The test programs once more, linked with link-time optimisation: the linker then sees
# every definition of a type at once and fails when two of them under one name differ
# (the one-definition rule), which an ordinary link lets pass by keeping either one.
# Their unit tests run there too, on code built without the sanitizers.
cmake -S . -B build/lto -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRANTOK_WERROR=ON -DBRANTOK_TESTS=ON \
      -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON -DCMAKE_EXE_LINKER_FLAGS="-Wodr -Werror=odr" >/dev/null
cmake --build build/lto -j "$jobs"

# The fresh fuzzing (label "fuzzing") depends on more than the sources: it is left out
# unless asked for.
[ $# -gt 0 ] || set -- -LE fuzzing
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Both passes run to their end whatever the first gives; the summary's last line says
# whether everything passed, and names each skipped test with its reason.
rm -f build/lto/results.xml build/test/results.xml
results+=("link-time pass=$PWD/build/lto/results.xml")
ctest --test-dir build/lto --output-on-failure -j "$jobs" -L "unit|odr" \
      --output-junit "$PWD/build/lto/results.xml" --test-output-size-passed 65536 || status=1
results+=("main run=$PWD/build/test/results.xml")
ctest --test-dir build/test --output-on-failure -j "$jobs" \
      --output-junit "$PWD/build/test/results.xml" --test-output-size-passed 65536 "$@" || status=1
echo
python3 scripts/test_summary.py "${results[@]}" || status=1
exit "$status"
