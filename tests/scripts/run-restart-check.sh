#!/usr/bin/env bash
# scripts/run started, ended and started again on the same home, as a person does, with a client
# that only notes what it was given and waits (the real client is the other check's): what the
# run keeps (the stand-in's state, its port, the demo's sign-in it names), what the sheets of the
# outside sign-in offer, the student example on the console, and a TERM to the script ending
# everything it started, with a display and without one. --fresh starts from the demo again.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$1"
work="$(mktemp -d)"
run_pid=""
finish() {
    [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
fail() { echo "run-restart-check: $*" >&2; exit 1; }

for tool in Xvfb x11vnc curl md5sum; do
    command -v "$tool" > /dev/null || fail "$tool is missing (scripts/setup installs it)"
done

# A build folder with the real stand-in and a client that notes its environment and waits.
mkdir -p "$work/build/devserver" "$work/build/app"
ln -s "$build/devserver/devserver" "$work/build/devserver/devserver"
cat > "$work/build/app/teacher" <<'CLIENT'
#!/usr/bin/env bash
# A TERM is a quit, which still needs the display: on the virtual display, whether that outlives
# the quit's first second is noted.
on_term() {
    kill "$sleeper" 2>/dev/null || true
    if [ "$DISPLAY" != ":kw-check" ]; then
        local kept=kept
        for _ in $(seq 1 10); do
            pgrep -f "^Xvfb $DISPLAY " > /dev/null || { kept=gone; break; }
            sleep 0.1
        done
        echo "$kept" > "$KW_CHECK_DIR/display-at-quit"
    fi
    exit 0
}
trap on_term TERM
env > "$KW_CHECK_DIR/client.env.part"
echo $$ > "$KW_CHECK_DIR/client.pid"
mv "$KW_CHECK_DIR/client.env.part" "$KW_CHECK_DIR/client.env"
sleep 600 &
sleeper=$!
wait "$sleeper"
CLIENT
chmod +x "$work/build/app/teacher"

# Starts scripts/run in the background ($1: "display" or "none"), waits for the client.
start_run() {
    rm -f "$work/client.env" "$work/client.pid"
    local display_env=(-u DISPLAY)
    [ "$1" = display ] && display_env=(DISPLAY=:kw-check)
    shift
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${display_env[@]}" KW_CHECK_DIR="$work" \
        KW_HOME="$work/home" KW_STANDIN_STATE="$work/state.json" KW_BUILD_DIR="$work/build" \
        KW_RUN_SKIP_BUILD=1 bash "$here/scripts/run" "$@" > "$work/console" 2>&1 &
    run_pid=$!
    for _ in $(seq 1 300); do
        [ -s "$work/client.env" ] && return 0
        kill -0 "$run_pid" 2>/dev/null || { cat "$work/console"; fail "scripts/run ended early"; }
        sleep 0.1
    done
    cat "$work/console"
    fail "the client was not started"
}
port_of_run() { sed -n 's|^run: marketplace stand-in on http://127.0.0.1:\([0-9]*\).*|\1|p' "$work/console"; }
post() { curl -s -H 'Content-Type: application/json' -d "$2" "http://127.0.0.1:$(port_of_run)$1"; }
# The first value of a key in the stand-in's compact JSON (text or number).
field() { grep -o "\"$1\":\"\?[^\",}]*" | head -n 1 | sed 's/.*:"\?//'; }
# Ends the script with a TERM; everything it started must be gone within a few seconds.
term_run() {
    local started=("$@")
    kill -TERM "$run_pid"
    for _ in $(seq 1 100); do
        kill -0 "$run_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$run_pid" 2>/dev/null && fail "scripts/run outlived a TERM by ten seconds"
    wait "$run_pid" 2>/dev/null || true
    run_pid=""
    for _ in $(seq 1 50); do
        local alive=""
        for pid in "${started[@]}"; do
            kill -0 "$pid" 2>/dev/null && alive="$alive $pid"
        done
        [ -z "$alive" ] && return 0
        sleep 0.1
    done
    ps -o pid,args -p "${alive// /,}" >&2 || true
    fail "a TERM to scripts/run left running:$alive"
}
standin_pid() { pgrep -f -n "^$work/build/devserver/devserver " || true; }
# The stand-in and the tail that follows its log.
standin_pids() {
    local pid
    pid="$(standin_pid)"
    echo "$pid" $(pgrep -f "tail --pid=$pid " || true)
}

# --- A first run, with a display ---------------------------------------------------------------
start_run display
grep -q '"from":"20011"' "$work/console" || fail "the student example does not write from 20011"
grep -q '"from":"s20011"' "$work/console" && fail "the student example writes from s20011"
for pair in "KW_WECHAT_ACCOUNTS=wx-bound-demo,wx-new-demo" "KW_QQ_ACCOUNTS=qq-bound-demo,qq-new-demo" \
            "KW_WEIBO_ACCOUNTS=5800000001,5800000002"; do
    grep -qx "$pair" "$work/client.env" || fail "the client was not given $pair"
done
first_port="$(port_of_run)"
grep -q "demo teacher: phone 13800138000, password 123456$" "$work/console" \
    || fail "the first run does not name the demo's sign-in"
# The teacher signs in (the client would) and changes the password.
signin='{"data":{"useraccount":"13800138000","pwd":"%s"}}'
hash() { printf '%s' "KWSALTDEMO$1" | md5sum | cut -d' ' -f1; }
record="$(post /main/videvez/ubus/second/services/signIn "$(printf "$signin" "$(hash 123456)")")"
token="$(echo "$record" | field token)"
user="$(echo "$record" | field user_id)"
[ -n "$token" ] || fail "the demo teacher did not sign in: $record"
changed="$(post /main/ubus/services/resetLoginPassPwd \
    "{\"userid\":\"$user\",\"token\":\"$token\",\"oldpwd\":\"$(hash 123456)\",\"newpwd\":\"$(hash 654321)\"}")"
[ "$(echo "$changed" | field status)" = ok ] || fail "the password was not changed: $changed"
term_run "$run_pid" "$(cat "$work/client.pid")" $(standin_pids)
[ -s "$work/state.json" ] || fail "no state file was written"

# --- The same home again, without a display: the session and the password are kept ----------------
start_run none
[ "$(port_of_run)" = "$first_port" ] || fail "the stand-in moved from port $first_port to $(port_of_run)"
resumed="$(post /main/videvez/ubus/second/services/signIn "{\"data\":{\"token\":\"$token\"}}")"
[ "$(echo "$resumed" | field code)" = 2001 ] || fail "the session was forgotten: $resumed"
[ "$(post /main/videvez/ubus/second/services/signIn "$(printf "$signin" "$(hash 654321)")" | field code)" = 2001 ] \
    || fail "the changed password does not sign in"
# The console names the phone that signs in, and no password that no longer does.
grep -q "demo teacher: phone 13800138000 (its password has been changed)" "$work/console" \
    || fail "the second run does not say that the password was changed"
grep -q "password 123456" "$work/console" && fail "the second run names the demo password the teacher changed"
display="$(sed -n 's/.*the virtual display is :\([0-9]*\).*/\1/p' "$work/console")"
[ -n "$display" ] || fail "no virtual display was announced"
xvfb="$(pgrep -f -n "^Xvfb :$display " || true)"
vnc="$(pgrep -f -n "x11vnc -display :$display " || true)"
[ -n "$xvfb" ] && [ -n "$vnc" ] || fail "no Xvfb or x11vnc for display :$display"
term_run "$run_pid" "$(cat "$work/client.pid")" $(standin_pids) "$xvfb" "$vnc"
[ "$(cat "$work/display-at-quit" 2>/dev/null)" = kept ] \
    || fail "the virtual display went while the client was quitting"

# --- --fresh: the demo again -----------------------------------------------------------------------
start_run display --fresh
grep -q "starting afresh" "$work/console" || fail "--fresh said nothing"
forgotten="$(post /main/videvez/ubus/second/services/signIn "{\"data\":{\"token\":\"$token\"}}")"
[ "$(echo "$forgotten" | field code)" = 3000 ] || fail "--fresh kept the session: $forgotten"
[ "$(post /main/videvez/ubus/second/services/signIn "$(printf "$signin" "$(hash 123456)")" | field code)" = 2001 ] \
    || fail "--fresh did not bring back the demo password"
grep -q "demo teacher: phone 13800138000, password 123456$" "$work/console" \
    || fail "--fresh does not name the demo's sign-in again"
term_run "$run_pid" "$(cat "$work/client.pid")" $(standin_pids)
echo "run-restart-check: ok"
