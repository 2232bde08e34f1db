#!/usr/bin/env bash
# The long form of the test of several runs on one database: four processes, each
# BRANTOK_STRESS_OPS (default 2000) interleaved adds, adjustments, renumberings and
# deletion marks at full speed, then the file and the journal checked. Run from the
# source directory after a test build: bench/several_runs.sh [BUILD_DIR] [OPS]
set -eu
build="${1:-build/dev}"
ops="${2:-2000}"
start=$(date +%s.%N)
BRANTOK_STRESS_OPS="$ops" "$build/tests/test_database" --gtest_filter='SeveralRunsStress.*' --gtest_brief=1
end=$(date +%s.%N)
echo "4 runs x $ops operations: $(echo "$end - $start" | bc) s"
