#!/usr/bin/env bash
# make install's rules: the program and its manual page land under the
# prefix, inside DESTDIR, and the installed program runs.
# Usage: install_test.sh PROX   (the program of the build to install)
set -u
build=$(dirname "$(realpath "$1")")
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /opt/prox-test >/dev/null || exit 1
for f in bin/prox share/man/man1/prox.1; do
  [ -f "$dest/opt/prox-test/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
[ "$("$dest/opt/prox-test/bin/prox" --version)" = "prox 1.0 - Rasch analysis by PROX" ] ||
  { echo "FAIL: the installed program does not run"; exit 1; }
echo "installed bin/prox and share/man/man1/prox.1"
