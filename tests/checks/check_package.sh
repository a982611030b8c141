#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# check_package.sh SOURCE BUILD_DIR: builds the Debian package with script/package into
# BUILD_DIR and checks it: its name, its run-time dependencies, and no error from lintian.
set -euo pipefail
source=$1 dir=$2
mkdir -p "$dir"
"$source/script/package" "$dir" > "$dir/script-package.log" 2>&1 || { cat "$dir/script-package.log"; exit 1; }
version=$(sed -n 's/^project(Ordnax VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
deb="$dir/ordnax_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || { echo "no $deb"; ls "$dir"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libgcc-s1 libsdl2-2.0-0 libasound2; do
  [[ ",$depends," == *", $lib "* || ",$depends," == *",$lib "* ]] || { echo "missing dependency: $lib"; exit 1; }
done
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || { echo "not in section games"; exit 1; }
# The headless runner and its libpng stay out of the package.
if [[ "$depends" == *libpng* ]]; then echo "depends on libpng"; exit 1; fi
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
rc=0
report=$(lintian --display-info --pedantic --fail-on error "$deb" 2>&1) || rc=$?
grep -v '^running with root privileges' <<< "$report" || true
[[ $rc -eq 0 ]] || { echo "lintian: errors (status $rc)"; exit 1; }
echo "lintian: no error"
