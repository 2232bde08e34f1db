#!/usr/bin/env bash
# Builds the program and starts it; the arguments go to the program (the database).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
need=()
command -v g++ >/dev/null || need+=(g++)
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
# The C library to link the program with statically (libc.a).
[ -n "$(ls /usr/lib/*/libc.a 2>/dev/null)" ] || need+=(libc6-dev)
# LLVM's linker, which lays out the code of the first screen in one piece.
command -v ld.lld >/dev/null || need+=(lld)
# The terminfo library to link in (term.h and libtinfo.a).
[ -e /usr/include/term.h ] && [ -n "$(ls /usr/lib/*/libtinfo.a 2>/dev/null)" ] || need+=(libncurses-dev)
# The print helper: PDF (cairo, fontconfig, the font), the paper size, the spooler, the
# labels' barcodes.
command -v pkg-config >/dev/null || need+=(pkg-config)
[ -e /usr/include/cairo/cairo-pdf.h ] || need+=(libcairo2-dev)
[ -e /usr/include/cups/cups.h ] || need+=(libcups2-dev)
[ -e /usr/include/paper.h ] || need+=(libpaper-dev)
[ -e /usr/include/zint.h ] || need+=(libzint-dev)
[ -e /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || need+=(fonts-dejavu-core)
if [ ${#need[@]} -gt 0 ] && [ "$(id -u)" = 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRANTOK_TESTS=OFF >/dev/null
cmake --build "$top/build/release" -j "$(nproc)" >/dev/null
exec "$top/build/release/brantok" "$@"
