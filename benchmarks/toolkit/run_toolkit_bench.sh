#!/usr/bin/env bash
# Builds and runs the toolkit benchmark under Wine on an Xvfb display; prints its figures.
#   benchmarks/toolkit/run_toolkit_bench.sh      (build folder: $BUILD_DIR, default build/)
source "$(dirname "${BASH_SOURCE[0]}")/../bench_start.sh"
wine "$BUILD/benchmarks/toolkit/toolkit_bench.exe"
