#!/usr/bin/env bash
# Starts the desktop program on a virtual X display, walks it by keyboard and mouse with xdotool and
# takes the screenshots of docs/: the main window at start and with the sample report loaded, the doctor
# window with every group open, the status listing window, the problem list over the sample report with
# two problems, the doctor grid searched and sorted over a report of 5,000 doctors, the step to the next
# month (the list of what goes, and the main window after it) and the change list of June after two edits
# against May's sample; once at the default font and scale, and once more at QT_SCALE_FACTOR=2 (files
# ending in -scale2).
#   docs/screenshots.sh [program]      (default: build/zuv; ZUV_DISPLAY chooses the X display, default :77)
# The 5,000-doctor report comes from the benchmarks' generator (build/bench/bench_generate_xml, built with
# -DZUV_BUILD_BENCH=ON, or the program that ZUV_GENERATOR names); without it that screenshot is left out.
# Needs the Debian packages xvfb, xdotool and imagemagick, and the program's font (fonts-liberation2,
# brought by scripts/install-deps).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/zuv}
export DISPLAY=${ZUV_DISPLAY:-:77}
# A data folder of its own for each walk: a walk ends by killing the program, whose recovery copy of the
# unsaved report must not be offered to the next walk (or to the user).
data=$(mktemp -d)
# The sample reports opened are copies: a report open in the program has its lock file beside it, which a
# killed program leaves.
samples=$(mktemp -d)
cp "$root/examples/minta.xml" "$root/tests/data/problems/minta-ket-hiba.xml" "$samples/"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
zuv=
big=
generator=${ZUV_GENERATOR:-$root/build/bench/bench_generate_xml}
if [ -x "$generator" ]; then
    big=$(mktemp -d)/orvosok-5000.xml
    "$generator" 5000 "$big"
else
    echo "no $generator: the searched grid is left out" >&2
fi
trap 'kill $zuv $xvfb 2>/dev/null || true; rm -rf "$data" "$samples"; [ -z "$big" ] || rm -rf "$(dirname "$big")"' EXIT
sleep 1

# The window whose title matches, once it is shown (a busy machine may take seconds); nothing after 30 s,
# and the screenshot then fails instead of waiting for a click.
shown() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" | tail -1
}

# One walk through the program; $1 is the suffix of the files, $2 the scale factor.
walk() {
    local suffix=$1 factor=$2
    XDG_DATA_HOME=$data/$factor QT_SCALE_FACTOR=$factor "$program" >/dev/null 2>&1 &
    zuv=$!
    shot() {
        [ -n "$2" ] || { echo "no window for $1$suffix" >&2; return 1; }
        import -window "$2" "$root/docs/$1$suffix.png"
    }
    local main
    main=$(xdotool search --sync --onlyvisible --name '^ZUV - Kelvora$' | tail -1)
    sleep 1
    shot main-window "$main"

    # Load the sample report: Ctrl+O, its path, Enter; Enter closes the success message.
    xdotool key --window "$main" ctrl+o
    sleep 1.5
    xdotool type --delay 20 "$samples/minta.xml"
    xdotool key Return
    sleep 1.5
    xdotool key Return
    sleep 1
    shot main-window-loaded "$main"

    # A click on the first doctor's row gives the window the focus back; Down and Enter open the second
    # doctor in the doctor window, with every group open. Esc cancels.
    xdotool mousemove --window "$main" $((60 * factor)) $((150 * factor)) click 1
    sleep 0.7
    xdotool key Down Return
    sleep 1.5
    shot doctor-window "$(shown '^Orvos adatai')"
    xdotool key Escape
    sleep 1

    # Ctrl+P: the check passes silently and the listing window opens; Esc closes it.
    xdotool mousemove --window "$main" $((60 * factor)) $((150 * factor)) click 1
    sleep 0.5
    xdotool key ctrl+p
    sleep 1.5
    shot listing-window "$(shown '^Állapot nyomtatása$')"
    xdotool key Escape
    sleep 0.5

    # The sample report with two problems and a warning (Ctrl+O as above); Shift+F9 lists them all.
    xdotool mousemove --window "$main" $((60 * factor)) $((150 * factor)) click 1
    sleep 0.5
    xdotool key ctrl+o
    sleep 1.5
    xdotool type --delay 20 "$samples/minta-ket-hiba.xml"
    xdotool key Return
    sleep 1.5
    xdotool key Return
    sleep 1
    xdotool mousemove --window "$main" $((60 * factor)) $((150 * factor)) click 1
    sleep 0.5
    xdotool key shift+F9
    sleep 1.5
    shot problem-list-window "$(shown '^Hibalista$')"
    xdotool key Escape
    sleep 0.5

    # The 5,000-doctor report: Ctrl+F, a name, and a click on the "Név" caption sorts what is found.
    if [ -n "$big" ]; then
        xdotool mousemove --window "$main" $((60 * factor)) $((150 * factor)) click 1
        sleep 0.5
        xdotool key ctrl+o
        sleep 1.5
        xdotool type --delay 20 "$big"
        xdotool key Return
        sleep 4
        xdotool key Return
        sleep 1
        xdotool mousemove --window "$main" $((60 * factor)) $((150 * factor)) click 1
        sleep 0.5
        xdotool key ctrl+f
        sleep 0.3
        xdotool type --delay 60 "szőke éva 1"
        sleep 0.5
        xdotool mousemove --window "$main" $((200 * factor)) $((128 * factor)) click 1
        sleep 1
        shot main-window-search "$main"
    fi
    # The sample report again (loading clears the search); Ctrl+M: the list of what goes to the next month, with its question; a click
    # on "Igen" (left of "Nem" at the bottom right) rolls the report over.
    xdotool mousemove --window "$main" $((60 * factor)) $((150 * factor)) click 1
    sleep 0.5
    xdotool key ctrl+o
    sleep 1.5
    xdotool type --delay 20 "$samples/minta.xml"
    xdotool key Return
    sleep 1.5
    xdotool key Return
    sleep 1
    xdotool mousemove --window "$main" $((60 * factor)) $((150 * factor)) click 1
    sleep 0.5
    xdotool key ctrl+m
    sleep 1.5
    local list
    list=$(shown '^ZUV$')
    shot next-month "$list"
    eval "$(xdotool getwindowgeometry --shell "$list")"
    xdotool mousemove $((X + WIDTH - 137 * factor)) $((Y + HEIGHT - 20 * factor)) click 1
    sleep 1
    shot main-window-next-month "$main"

    # Two edits in June: the first doctor's name completed (Enter opens him, the name field has the focus,
    # Enter is OK) and the third doctor deleted (Delete, Enter on the question's "Ok"). Ctrl+D: the report
    # has no file yet, so the open dialog asks which report to compare with; May's sample.
    xdotool mousemove --window "$main" $((60 * factor)) $((150 * factor)) click 1
    sleep 0.5
    xdotool key Return
    sleep 1.5
    xdotool key End
    xdotool type --delay 20 " Péter"
    xdotool key Return
    sleep 1
    xdotool mousemove --window "$main" $((60 * factor)) $((183 * factor)) click 1
    sleep 0.5
    xdotool key Delete
    sleep 1
    xdotool key Return
    sleep 1
    xdotool mousemove --window "$main" $((60 * factor)) $((150 * factor)) click 1
    sleep 0.5
    xdotool key ctrl+d
    sleep 1.5
    xdotool key ctrl+a
    xdotool type --delay 20 "$samples/minta.xml"
    xdotool key Return
    sleep 1.5
    shot changes-window "$(shown '^Változások$')"
    xdotool key Escape
    sleep 0.5

    kill "$zuv" 2>/dev/null || true
    wait "$zuv" 2>/dev/null || true
    zuv=
}

walk "" 1
walk -scale2 2
