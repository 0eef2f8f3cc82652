#!/usr/bin/env bash
# Runs scripts/run as a person would without a display, with the first VNC port already taken
# on 127.0.0.1, and reads what it says: the port x11vnc really serves on, the demo teacher, the
# stand-in's admin token; no request or reply on the console unless --verbose asks for them.
# The client paints its main screen once and ends (KW_EXIT_AFTER_FIRST_FRAME).
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$1"
work="$(mktemp -d)"
blocker_pid=""
finish() {
    [ -n "$blocker_pid" ] && kill "$blocker_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

for tool in Xvfb x11vnc ss python3; do
    if ! command -v "$tool" > /dev/null; then
        echo "run-script-check: $tool is missing (scripts/setup installs it)" >&2
        exit 1
    fi
done

# Something else holds 127.0.0.1 on the port the script would try first.
python3 - "$work/port" <<'PY' &
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(1)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
time.sleep(600)
PY
blocker_pid=$!
for _ in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
taken="$(cat "$work/port")"

# Not the first launch: the main screen straight away.
prefs="$work/home/Library/Preferences"
mkdir -p "$prefs"
cat > "$prefs/com.quorvia.teacher.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>times</key><integer>1</integer></dict></plist>
PLIST

run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QT_LOGGING_RULES \
        KW_HOME="$work/home" KW_STANDIN_STATE="$work/standin-state.json" KW_BUILD_DIR="$build" KW_RUN_SKIP_BUILD=1 KW_VNC_PORT="$taken" \
        KW_EXIT_AFTER_FIRST_FRAME=1 timeout 120 bash "$here/scripts/run" "$@" 2>&1
}

fail() { echo "run-script-check: $*" >&2; exit 1; }
out="$(run)" || { echo "$out"; fail "scripts/run ended with an error"; }
echo "$out"
served="$(echo "$out" | sed -n 's/.*served over VNC on 127\.0\.0\.1:\([0-9]*\).*/\1/p' | head -n 1)"
[ -n "$served" ] || fail "no VNC port announced"
[ "$served" != "$taken" ] || fail "announced the port that was taken ($taken)"
echo "$out" | grep -q "first-frame" || fail "the client did not paint its main screen"
echo "$out" | grep -q "demo teacher: phone 13800138000, password 123456" || fail "no demo teacher"
echo "$out" | grep -q "admin token of the stand-in: [0-9a-f]\{32\}" || fail "no admin token"
echo "$out" | grep -q "/admin/orders" || fail "no order command"
if echo "$out" | grep -q "REQUEST URL\|RESPONSE JSON"; then
    fail "requests and replies reached the console without --verbose"
fi
[ "$(echo "$out" | wc -l)" -lt 60 ] || fail "the console is flooded: $(echo "$out" | wc -l) lines"

verbose="$(run --verbose)"
echo "$verbose" | grep -q "REQUEST URL" || fail "--verbose does not show the requests"
echo "run-script-check: ok (VNC on $served, $taken was taken)"
