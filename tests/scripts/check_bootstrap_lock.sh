#!/usr/bin/env bash
# scripts/bootstrap while another install holds the dpkg lock: it must wait
# for the lock, not fail. The stand-in apt-get fails as a locked one does
# unless it is told to wait.
set -euo pipefail
bootstrap=$1
fail() { echo "$*" >&2; exit 1; }
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

cat >"$fake/dpkg-query" <<'SH'
#!/bin/sh
exit 1
SH
cat >"$fake/apt-get" <<'SH'
#!/bin/sh
for a in "$@"; do
    case $a in
    DPkg::Lock::Timeout=[1-9]*) echo "$*" >>"$APT_LOG"; exit 0 ;;
    esac
done
echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 1 (apt-get)" >&2
exit 100
SH
cat >"$fake/sudo" <<'SH'
#!/bin/sh
exec "$@"
SH
chmod +x "$fake"/*

export APT_LOG=$fake/apt.log
PATH=$fake:$PATH "$bootstrap" 2>"$fake/stderr" || fail "bootstrap failed on a held lock: $(cat "$fake/stderr")"
grep -q ' update' "$APT_LOG" || fail "no update ran: $(cat "$APT_LOG")"
grep -q ' install ' "$APT_LOG" || fail "no install ran: $(cat "$APT_LOG")"
echo "bootstrap waits for the dpkg lock"
