#!/usr/bin/env bash
# Installs what the tests need and this Debian machine lacks, and nothing when all is there:
# the README's test command runs it first. As root, or through sudo.
set -euo pipefail

# The build and GoogleTest; tmux and man for the terminal and manual page tests; clang and its
# libFuzzer runtime for the fuzz targets; strace for the fault injection; setpriv (util-linux)
# for runs as another user; dosbox and nasm for runs in a real DOS; libansilove and chromium
# for the page of the designs; dpkg-dev (dpkg-shlibdeps, for cpack) and lintian for the
# Debian packages; time(1) for the memory of the gallery on a hostile site; systemd for
# systemd-analyze's review of the unit; libpng to compare the pictures of converted designs.
packages=(cmake g++ libgtest-dev libgmock-dev tmux man-db groff-base clang libclang-rt-14-dev strace util-linux
  dosbox nasm libansilove-dev chromium dpkg-dev lintian time systemd libpng-dev)

if ! command -v dpkg-query >/dev/null; then
  echo "tests/install-deps.sh: not a Debian machine; the tests need: ${packages[*]}" >&2
  exit 0
fi
need=()
for package in "${packages[@]}"; do
  [ "$(dpkg-query -W -f '${Status}' "$package" 2>/dev/null)" = 'install ok installed' ] || need+=("$package")
done
[ ${#need[@]} -eq 0 ] && exit 0

echo "tests/install-deps.sh: installing ${need[*]}" >&2
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}"
