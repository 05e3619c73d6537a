#!/usr/bin/env bash
# Builds and runs the list-fill benchmark under Wine on an Xvfb display; prints its figures.
#   benchmarks/lists/run_list_fill_bench.sh      (build folder: $BUILD_DIR, default build/)
source "$(dirname "${BASH_SOURCE[0]}")/../bench_start.sh"
wine "$BUILD/benchmarks/lists/list_fill_bench.exe"
