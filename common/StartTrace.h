// Start-up time marks for the benchmarks, off unless a benchmark asks for them: when the
// environment variable KELVO_START_TRACE_FOR_TESTING names a file, every mark appends the line
// "<process id> <mark> <microseconds>" to it, the time read from QueryPerformanceCounter (one
// clock for all processes, so a benchmark can put the marks of several programs on one line).
// Without the variable a mark costs one look at a cached flag and changes nothing.
#pragma once

void MarkStartForTesting(const char* mark);
