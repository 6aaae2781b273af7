#!/usr/bin/env bash
# Checks the bash completion of kestrune-run against the program itself:
# options from its --help, nothing after --set, *.kst files and folders.
#   check_completion.sh COMPLETION-FILE KESTRUNE-RUN
set -euo pipefail
completion=$1
runner=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p projects/nested
touch hello.kst notes.txt projects/nested/deep.kst

# shellcheck source=/dev/null
source "$completion"
complete_words() {
    COMP_WORDS=("$runner" "$@")
    COMP_CWORD=$#
    _kestrune_run
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ' -
}
expect() {
    local want=$1
    shift
    local got
    got=$(complete_words "$@")
    [[ $got == "$want" ]] || { echo "completion of '$*': got '$got', want '$want'" >&2; exit 1; }
}

expect "--fail-fast" --fa
expect "--dry-run" --dr
expect "--set" --se
expect "" --set ""
expect "always auto never" --color ""
expect "never" --color n
expect "hello.kst notes.txt projects" --junit ""
expect "projects" --directory ""
expect "hello.kst projects" ""
expect "projects/nested" projects/
expect "projects/nested/deep.kst" projects/nested/
expect "hello.kst projects" --list ""
all=$(complete_words --)
for option in --help --version --list --dry-run --set --fail-fast; do
    [[ " $all " == *" $option "* ]] || { echo "completion lacks $option: $all" >&2; exit 1; }
done
