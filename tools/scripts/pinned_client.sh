#!/usr/bin/env bash
# Builds the program of an older commit once, so that tests can run it against the program of this checkout.
# Usage: pinned_client.sh CHECKOUT COMMIT CACHE
# The program is then CACHE/COMMIT/build/debug/bin/quovale, with its content beside bin/. The compiler cache is
# shared with the checkout's own build, so on a machine that has built that commit before this is mostly hits.
set -euo pipefail

checkout=$1 commit=$2 cache=$3
folder=$cache/$commit

fail() {
    echo "${0##*/}: $*" >&2
    exit 1
}

[[ -f $folder/ready ]] && exit 0
mkdir -p "$cache"
exec 9>"$cache/$commit.lock"
flock 9 # Two test runs at once build it once.
[[ -f $folder/ready ]] && exit 0

git -C "$checkout" cat-file -e "$commit^{commit}" 2>/dev/null ||
    fail "the checkout lacks commit $commit: a shallow clone needs 'git fetch --unshallow'"
rm -rf "$folder"
mkdir -p "$folder"
git -C "$checkout" archive "$commit" | tar -x -C "$folder"
(
    cd "$folder"
    cmake --preset debug --log-level=WARNING >/dev/null
    cmake --build build/debug --target quovale content
) || fail "commit $commit did not build"
touch "$folder/ready"
