#!/usr/bin/env bash
# Builds Tintwell for Windows and runs it under Wine beside the stand-in chat client.
#
# With a display: both windows open; click "on" in Tintwell, type a line into
# the chat room's lower box and press Enter: the line arrives as a gradient.
# Tintwell's "exit" ends the session. Without a display (or with --demo) it
# runs on a private Xvfb screen, plays one Enter and saves a screenshot of
# both windows to build/run/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

demo=0
[ "${1:-}" = "--demo" ] && demo=1
[ -z "${DISPLAY:-}" ] && demo=1

scripts/install-deps.sh >/dev/null
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target tintwell standin-client e2e-driver >/dev/null

bin=$root/build/win64/bin
e2e=$root/build/win64/tests/e2e/bin
run=$root/build/run
mkdir -p "$run"
rm -f "$run/standin.log" "$run/transcript.txt" "$run/screenshot.png"

export WINEDEBUG=-all
export WINEPREFIX=${TINTWELL_WINEPREFIX:-$root/build/wine-prefix}

xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

if [ "$demo" = 1 ]; then
  # A private screen: Xvfb picks a free display number and tells it.
  fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 30 number <"$fifo" || { echo "run: Xvfb did not start" >&2; exit 1; }
  rm -f "$fifo"
  export DISPLAY=":$number"
fi

# Waits up to $2 seconds for the command $1 to succeed.
wait_for() {
  local deadline=$((SECONDS + $2))
  until eval "$1" >/dev/null 2>&1; do
    if [ $SECONDS -ge "$deadline" ]; then echo "run: timed out waiting for: $3" >&2; exit 1; fi
    sleep 0.2
  done
}

[ -f "$WINEPREFIX/system.reg" ] || { echo "run: preparing the Wine prefix $WINEPREFIX"; wineboot -i >/dev/null 2>&1; }

winpath() { echo "Z:${1//\//\\}"; }
wine "$e2e/standin-client.exe" --log "$(winpath "$run/standin.log")" \
  --transcript "$(winpath "$run/transcript.txt")" \
  --cmd "open other welcome Welcome" --cmd "open im1 buddy Buddy - Instant Message" \
  --cmd "open chat room Lobby" >/dev/null 2>&1 &
wait_for "grep -q '^ready' '$run/standin.log'" 60 "the stand-in chat client"

wine "$bin/tintwell.exe" >/dev/null 2>&1 &
tintwell=$!
wait_for "xdotool search --name '^Tintwell\$'" 60 "the Tintwell window"

if [ "$demo" = 0 ]; then
  echo "Tintwell and the stand-in chat client are running."
  echo "Click \"on\" in Tintwell, type in the chat room's lower box and press Enter."
  echo "Tintwell's \"exit\" ends the session."
  wait "$tintwell" || true
  exit 0
fi

# One scripted Enter: the sample rainbow palette opened through "open",
# hooking switched on, a line typed into the chat room (all real input).
window=$(xdotool search --name '^Tintwell$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
click() { xdotool mousemove $((X + 1 + $1)) $((Y + 1 + $2)) click 1; }
click 100 106         # "open"
wait_for "xdotool search --onlyvisible --name '^Open\$'" 30 "the open dialog"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Open$' | head -n 1)"
xdotool type --delay 20 "rainbow.fad"
xdotool key Return
wait_for "! xdotool search --onlyvisible --name '^Open\$'" 30 "the open dialog to close"
click 160 32          # "on"
wine "$e2e/e2e-driver.exe" command "AOL Frame25" "focus room" >/dev/null 2>&1
frame=$(xdotool search --name 'Stand-in Chat Client' | head -n 1)
xdotool windowfocus --sync "$frame"
wine "$e2e/e2e-driver.exe" command "AOL Frame25" "focus room" >/dev/null 2>&1
xdotool type --delay 20 "Tintwell fades every line you type"
xdotool key Return
wait_for "grep -q 'Font Color' '$run/transcript.txt'" 30 "the faded line in the transcript"
sleep 0.5  # let the log paint before the picture is taken
import -window root "$run/screenshot.png"
echo "Sent by the chat client:"
cut -f2- "$run/transcript.txt"
echo "Screenshot of both windows: $run/screenshot.png"
