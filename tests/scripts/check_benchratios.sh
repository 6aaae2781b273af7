#!/usr/bin/env bash
# bench/check-ratios, which bench/run-all relies on: it must name every
# benchmark over its goal, or without a number, and pass the ones that met it.
set -euo pipefail
check=$1
fail() { echo "$*" >&2; exit 1; }

met=$(printf '%s\n' 'noise' 'BENCH a ratio=0.5 goal=1' 'BENCH b ratio=3 goal=3' \
    'BENCH c ratio=1e-3 goal=0.01 runs=9' | "$check") || fail "a met goal failed: $met"
[[ -z $met ]] || fail "a met goal was named: $met"

set +e
missed=$(printf '%s\n' 'BENCH fast ratio=0.9 goal=1.0' 'BENCH slow ratio=3.01 goal=3' \
    'BENCH broken ratio=nan goal=1' 'BENCH bare goal=2' 'BENCH tiny ratio=0.02 goal=0.01' | "$check")
status=$?
set -e
[[ $status -eq 1 ]] || fail "misses gave exit status $status"
expected=$'slow (ratio=3.01 goal=3)\nbroken (ratio=nan goal=1)\nbare (ratio= goal=2)\ntiny (ratio=0.02 goal=0.01)'
[[ $missed == "$expected" ]] || fail "named: $missed"
echo "check-ratios passed"
