#!/usr/bin/env bash
# Builds the Debian package from a build tree with CPack (into a temporary
# folder) and checks it as a distribution would: lintian must report no
# error, and the package must hold the manual pages, the shell completion,
# the package documents and the examples.
#   check_package.sh BUILD-DIR
set -euo pipefail
build_dir=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; exit 1; }
deb=$(find "$out" -maxdepth 1 -name '*.deb' | head -n 1)
[[ -n $deb ]] || { echo "cpack wrote no package" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb")
for want in usr/bin/kestrune usr/bin/kestrune-run \
    usr/share/man/man1/kestrune.1.gz usr/share/man/man1/kestrune-run.1.gz \
    usr/share/bash-completion/completions/kestrune-run \
    usr/share/doc/kestrune/copyright usr/share/doc/kestrune/changelog.gz \
    usr/share/doc/kestrune/examples/hello/hello.kst \
    usr/share/icons/hicolor/scalable/mimetypes/application-x-kestrune-project.svg; do
    grep -q " \./$want\$" <<<"$contents" || { echo "missing in the package: $want" >&2; exit 1; }
done

# lintian refuses to run as root only with a warning of its own on stderr.
lintian --fail-on error --tag-display-limit 0 "$deb" 2> >(grep -v 'running with root' >&2)
echo "package check passed: $(basename "$deb")"
