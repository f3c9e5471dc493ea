#!/bin/sh
# Has qtractor's plug-in scanner (a real host's CLAP loader) describe Braidmix.clap, and checks the
# line: name, 2 audio inputs : 2 outputs, 1 MIDI input : 0 outputs, 75 parameters.
# Exits 77 (a skip to CTest) when qtractor is not installed.
clap="$1"
scanner=
for candidate in /usr/lib/*/qtractor/qtractor_plugin_scan /usr/lib/qtractor/qtractor_plugin_scan; do
    if [ -x "$candidate" ]; then scanner=$candidate; break; fi
done
if [ -z "$scanner" ]; then
    echo "qtractor is not installed (scripts/setup.sh installs it): skipping"
    exit 77
fi

# The scanner keeps settings in its home: give it a throwaway one.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
line=$(printf 'CLAP:%s\n' "$clap" | HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 60 "$scanner" 2>"$home/stderr" | head -n 1)
echo "$line"
case "$line" in
    "CLAP|Braidmix|2:2|1:0|75:0|"*) exit 0 ;;
esac
echo "unexpected scanner line for $clap" >&2
cat "$home/stderr" >&2
exit 1
