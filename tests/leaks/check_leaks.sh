#!/usr/bin/env bash
# The sanitizer build's leak check with the suppressions of tests/lsan.supp:
# leaks inside the font libraries (caches kept for the process's life) are
# let through, a leak in the program's own code still fails it.
set -uo pipefail
probe=$1
supp=$2
fail() { echo "$*" >&2; exit 1; }
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$supp
export QT_QPA_PLATFORM=offscreen

out=$("$probe" fonts 2>&1) || fail "the font libraries' caches failed the leak check: $out"
out=$("$probe" own 2>&1) && fail "a leak in the program's own code passed: $out"
grep -q 'LeakSanitizer' <<<"$out" || fail "no leak report for the program's own leak: $out"
echo "leak check: library caches suppressed, own leaks fatal"
