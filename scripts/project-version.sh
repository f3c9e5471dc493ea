#!/usr/bin/env bash
# Prints the x.y.z version of CMakeLists.txt's project(), the one version the build, the plug-ins,
# the render tool and the packages carry; fails when there is none.
set -euo pipefail
version=$(sed -n 's/^project(Braidmix VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
    echo "project-version: no x.y.z version in CMakeLists.txt's project()" >&2
    exit 1
fi
echo "$version"
