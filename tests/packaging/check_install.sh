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
echo "install check passed"
