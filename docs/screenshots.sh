#!/usr/bin/env bash
# Starts the desktop program on a virtual X display, walks it by keyboard and mouse with xdotool and
# takes the screenshots of docs/: the main window with the sample report loaded, the doctor window with
# every group open, and the status listing window.
#   docs/screenshots.sh [program]      (default: build/zuv; needs Xvfb, xdotool and ImageMagick)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/zuv}
export DISPLAY=:77
Xvfb :77 -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $zuv $xvfb 2>/dev/null || true' EXIT
sleep 1
"$program" >/dev/null 2>&1 &
zuv=$!
shot() { import -window "$2" "$root/docs/$1.png"; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.7; }
main=$(xdotool search --sync --name "ZUV - Kelvora" | tail -1)

# Load the sample report: Ctrl+O, its path, Enter; Enter closes the success message.
xdotool key --window "$main" ctrl+o
sleep 1.5
xdotool type --delay 20 "$root/examples/minta.xml"
xdotool key Return
sleep 1.5
xdotool key Return
sleep 1
shot main-window-loaded "$main"

# The second doctor, "Módosítás": the doctor window opens with every group open; Esc cancels.
click "$main" 150 130
click "$main" 400 149
shot doctor-window "$(xdotool search --name "Orvos adatai" | tail -1)"
xdotool key Escape
sleep 1

# "Nyomtatás": the check passes silently and the listing window opens; Esc closes it.
click "$main" 399 29
shot listing-window "$(xdotool search --name "Állapot nyomtatása" | tail -1)"
xdotool key Escape
