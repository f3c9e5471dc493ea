#!/usr/bin/env bash
# Checks that every C++ file in the repository is laid out as .clang-format says, with the
# clang-format that Debian bookworm ships (another major version lays some lines out differently).
# With --fix it rewrites the files instead of reporting them.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
command -v "$formatter" >/dev/null || bash scripts/setup.sh "$formatter"

mapfile -t files < <(git ls-files '*.cpp' '*.h')

if [ "${1:-}" = "--fix" ]; then
    "$formatter" -i --style=file "${files[@]}"
    echo "check-format: formatted ${#files[@]} files"
    exit 0
fi

unformatted=()
for f in "${files[@]}"; do
    "$formatter" --style=file --dry-run -Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check-format: ${#unformatted[@]} of ${#files[@]} files differ from .clang-format:"
    printf '    %s\n' "${unformatted[@]}"
    echo "check-format: run 'bash scripts/check-format.sh --fix' and commit the result"
    exit 1
fi
echo "check-format: all ${#files[@]} files match .clang-format"
