#!/bin/sh
# A real LV2 host: jalv loads the built LV2 bundle on a private JACK server (dummy driver, no sound
# card), runs it for a few seconds, and quits cleanly.
# Exits 77 (a skip to CTest) when jalv or jackd is not installed.
bundle_dir="$1"
uri="https://quorvane.example/plugins/braidmix"
if ! command -v jalv >/dev/null || ! command -v jackd >/dev/null; then
    echo "jalv or jackd is not installed (scripts/setup.sh installs them): skipping"
    exit 77
fi

home=$(mktemp -d)
server="braidmix-test-$$"
cleanup() {
    [ -n "$jack_pid" ] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" JACK_NO_AUDIO_RESERVATION=1 JACK_DEFAULT_SERVER="$server" JACK_NO_START_SERVER=1

jackd -n "$server" -d dummy -r 48000 -p 256 >"$home/jackd.log" 2>&1 &
jack_pid=$!
# Wait for the server to come up (jack_wait is not always installed; jalv fails fast without it).
for _ in 1 2 3 4 5 6 7 8 9 10; do
    [ -n "$(ls /dev/shm 2>/dev/null | grep -F "$server")" ] && break
    sleep 0.5
done

(sleep 4) | LV2_PATH="$bundle_dir" timeout 60 jalv -t "$uri" >"$home/jalv.log" 2>&1
status=$?
cat "$home/jalv.log"
if [ $status -ne 0 ] || ! grep -q "^Plugin: *$uri" "$home/jalv.log"; then
    echo "jalv: Braidmix did not run (exit $status)" >&2
    cat "$home/jackd.log" >&2
    exit 1
fi
echo "jalv: loaded, ran and quit"
