#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs:
# the binaries, the launcher, the icon, the MIME type and the metadata, with
# the freedesktop validators.
set -euo pipefail
build_dir=$1
expected_version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

id=org.kestrune.Kestrune
expect=(
    bin/kestrune
    bin/kestrune-run
    share/applications/$id.desktop
    share/icons/hicolor/scalable/apps/$id.svg
    share/icons/hicolor/16x16/apps/$id.png
    share/icons/hicolor/32x32/apps/$id.png
    share/mime/packages/$id.xml
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/mimetypes/application-x-kestrune-project.svg
    share/man/man1/kestrune.1.gz
    share/man/man1/kestrune-run.1.gz
    share/bash-completion/completions/kestrune-run
    share/doc/kestrune/copyright
    share/doc/kestrune/changelog.gz
    share/doc/kestrune/examples/hello/hello.kst
    share/doc/kestrune/examples/failing/failing.kst
    share/doc/kestrune/examples/distcc/distcc.kst
    share/doc/kestrune/examples/distcc/lib/words.c
    share/doc/kestrune/examples/distcc/lib/words.h
)
status=0
for f in "${expect[@]}"; do
    if [[ ! -e "$prefix/$f" ]]; then
        echo "missing after install: $f" >&2
        status=1
    fi
done
[[ $status -eq 0 ]] || exit $status

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null
grep -q 'glob pattern="\*.kst"' "$prefix/share/mime/packages/$id.xml"
grep -q '^MimeType=application/x-kestrune-project;$' "$prefix/share/applications/$id.desktop"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/kestrune" --version)
[[ "$version" == "Kestrune $expected_version" ]] || { echo "unexpected --version: $version" >&2; exit 1; }
# The manual pages: readable, free of formatter warnings, and listing every
# option that the program's --help lists.
for page in kestrune kestrune-run; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [[ -z $warnings ]] || { echo "$page.1: $warnings" >&2; exit 1; }
done
manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/kestrune-run.1.gz" 2>/dev/null)
options=$("$prefix/bin/kestrune-run" --help | sed -n 's/^  \(-[^ ]*\( [^ ]\{1,\}\)*\)\(  .*\)\{0,1\}$/\1/p' |
    tr ',' '\n' | sed 's/^ *//; s/[ =[].*//')
for option in $options; do
    grep -q -- "$option" <<<"$manual" || { echo "kestrune-run.1 lacks $option" >&2; exit 1; }
done
grep -q -- '--help' <<<"$(LC_ALL=C.UTF-8 man -l "$prefix/share/man/man1/kestrune.1.gz" 2>/dev/null)"

# The completion offers options, project files and folders.
"$(dirname "$0")/check_completion.sh" "$prefix/share/bash-completion/completions/kestrune-run" \
    "$prefix/bin/kestrune-run"
echo "install check passed"
