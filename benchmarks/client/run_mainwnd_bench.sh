#!/usr/bin/env bash
# Builds and runs the main-window benchmark under Wine on an Xvfb display with the service
# stand-in; prints its figures.
#   benchmarks/client/run_mainwnd_bench.sh      (build folder: $BUILD_DIR, default build/;
#                                               KELVO_BENCH_RUNS=N: runs of each road, default 9)
source "$(dirname "${BASH_SOURCE[0]}")/../bench_start.sh"
kelvo_start_service "$BUILD" || exit 1
cd "$BUILD/benchmarks/client" && wine ./mainwnd_bench.exe 2>/dev/null
