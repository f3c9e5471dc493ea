#!/bin/sh
# The LV2 bundle's metadata as LV2's own tools read it: lv2_validate finds no error in its Turtle
# files, and lv2info (lilv, as hosts use it) lists every factory preset by name.
# Exits 77 (a skip to CTest) when the tools are not installed.
bundle="$1"
presets="$2"
uri="https://quorvane.example/plugins/braidmix"
if ! command -v lv2_validate >/dev/null || ! command -v lv2info >/dev/null; then
    echo "lv2_validate or lv2info is not installed (scripts/setup.sh installs them): skipping"
    exit 77
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

lv2_validate "$bundle"/*.ttl >"$out/validate" 2>&1
errors=$(grep -c '^error:' "$out/validate")
warnings=$(grep -c '^warning:' "$out/validate")
echo "lv2_validate: $errors errors, $warnings warnings"
if [ "$errors" -ne 0 ]; then
    cat "$out/validate" >&2
    exit 1
fi

LV2_PATH="$(dirname "$bundle")" lv2info "$uri" >"$out/info" 2>&1 || { cat "$out/info" >&2; exit 1; }
sed -n '/^[[:space:]]*Presets:/,/^[[:space:]]*$/p' "$out/info" | sed '1d;/^[[:space:]]*$/d;s/^[[:space:]]*//' | sort >"$out/listed"
(cd "$presets" && ls *.brxp MIDI/*.brxp) | sed 's|^MIDI/||;s|\.brxp$||' | sort >"$out/expected"
echo "lv2info: $(wc -l <"$out/listed") presets listed"
if ! cmp -s "$out/listed" "$out/expected"; then
    echo "lv2info lists other presets than the factory library:" >&2
    diff "$out/expected" "$out/listed" >&2
    exit 1
fi
