#!/usr/bin/env bash
# Checks that the layers below the editor do not reach up into it: no file in source/core or
# source/effects includes a header of source/editor, whether by its path ("editor/X.h",
# "../editor/chain/X.h") or by a name that only the editor's folders hold ("X.h", "chain/X.h").
# The processor reaches the editor through core/EditorFactory.h alone.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each editor header by its path below source/editor and by its bare name.
editor_headers=$(cd source/editor && find . -name '*.h' -printf '%P\n%f\n')
offences=()
while IFS= read -r file; do
    dir=$(dirname "$file")
    while IFS= read -r included; do
        case $included in
            editor/* | */editor/*) offences+=("$file: $included") ;;
            *)
                # A bare name resolves beside the file first; only an editor header elsewhere counts.
                if [ ! -e "$dir/$included" ] && grep -qxF "$included" <<<"$editor_headers"; then
                    offences+=("$file: $included")
                fi
                ;;
        esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p' "$file")
done < <(git ls-files 'source/core/*' 'source/effects/*' | grep -E '\.(h|cpp)$')

if [ ${#offences[@]} -gt 0 ]; then
    echo "check-includes: ${#offences[@]} include(s) of the editor below it:"
    printf '    %s\n' "${offences[@]}"
    exit 1
fi

# Inside the editor, the rooms (chain, header, ...) never include the shell above them (the main
# component, the edit history, the window), and the helpers every room may use (access for the
# keyboard and screen reader, looks) include no room: access asks the views through
# interfaces the views implement, so it needs none of their headers.
shell='editor/(MainComponent|EditHistory|BraidmixAudioProcessorEditor)\.h|\.\./.*'
while IFS= read -r file; do
    room=$(cut -d/ -f3 <<<"$file")
    while IFS= read -r included; do
        if grep -qxE "$shell" <<<"$included"; then
            offences+=("$file: $included")
        elif [[ $room =~ ^(access|looks)$ && $included == editor/*/* ]] \
            && ! grep -qE '^editor/(access|looks)/' <<<"$included"; then
            offences+=("$file: $included")
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p' "$file")
done < <(git ls-files 'source/editor/*/*' | grep -E '\.(h|cpp)$')

if [ ${#offences[@]} -gt 0 ]; then
    echo "check-includes: ${#offences[@]} include(s) up or across the editor's layers:"
    printf '    %s\n' "${offences[@]}"
    exit 1
fi
echo "check-includes: source/core and source/effects include nothing of source/editor; the editor's rooms include nothing above them"
