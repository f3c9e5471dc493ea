#!/usr/bin/env bash
# Makes the Linux packages from a Release build (scripts/build.sh):
#
#   bash scripts/package-linux.sh
#
#   out/braidmix_<version>_amd64.deb             CPack's Debian package (cmake/Package.cmake)
#   out/braidmix-<version>-linux-x86_64.tar.gz   the same files for other distributions, with
#                                                an install note (packaging/linux/INSTALL.txt)
#
# Then runs lintian on the .deb: an error fails the script; warnings are listed (the README says
# why each one is left). Prints both files' sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

say() { echo "package-linux: $*"; }
fail() { echo "package-linux: FAILED: $*" >&2; exit 1; }

bash scripts/setup.sh
version=$(bash scripts/project-version.sh)

# Everything the package holds, built if out of date (ccache makes a built tree quick).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc 2>/dev/null || echo 2)" --target Braidmix_VST3 Braidmix_LV2 \
    Braidmix_CLAP Braidmix_Standalone braidmix-render braidmix_host_presets braidmix_package_docs

mkdir -p out
deb=out/braidmix_${version}_amd64.deb
rm -f "$deb"
(cd build && cpack -G DEB -B "$root/build/cpack" >"$root/build/cpack.log" 2>&1) || { cat build/cpack.log >&2; fail "cpack"; }
mv "build/cpack/braidmix_${version}_amd64.deb" "$deb"

# The archive: the same install tree, stripped, under one folder.
name=braidmix-$version-linux-x86_64
stage=build/archive/$name
rm -rf build/archive
cmake --install build --prefix "$stage" --strip >/dev/null
cp packaging/linux/INSTALL.txt "$stage/"
tar=out/$name.tar.gz
tar -C build/archive --owner=0 --group=0 --sort=name -czf "$tar" "$name"

say "$deb: $(stat -c %s "$deb") bytes ($(( $(stat -c %s "$deb") / 1024 )) KiB)"
say "$tar: $(stat -c %s "$tar") bytes ($(( $(stat -c %s "$tar") / 1024 )) KiB)"
dpkg-deb --field "$deb" Package Version Depends | sed 's/^/package-linux:   /'

lintian --tag-display-limit 0 "$deb" >build/lintian.log 2>&1 || true
sed 's/^/package-linux: lintian: /' build/lintian.log
if grep -q '^E:' build/lintian.log; then
    fail "lintian reports errors"
fi
say "lintian: $(grep -c '^E:' build/lintian.log) errors, $(grep -c '^W:' build/lintian.log) warnings"
