#!/usr/bin/env bash
# Takes the screenshots of the user guide (docs/guide/*.png) from the real program on a virtual X display,
# at the program's default font and scale: the program is started, walked by keyboard and mouse with
# xdotool, and each window is taken with ImageMagick's import as the month's work shows it (copies of the
# sample reports of examples/ and tests/data/problems/, an older text report with faulty lines made from the
# sample, the change list of June against May, the question of a report that a colleague has open on another
# computer, a run killed with unsaved changes for the recovery question).
#
#   docs/guide/screenshots.sh [program]          the guide's pictures (default program: build/zuv)
#   docs/guide/screenshots.sh --f1 DIR [program] F1 pressed in every window instead: DIR/f1-*.png, the
#                                                whole screen with the help window at that window's section
#
# ZUV_DISPLAY chooses the X display (default :78). Needs the Debian packages xvfb, xdotool and imagemagick,
# and the program's font (fonts-liberation2, brought by scripts/install-deps). Run it again whenever a
# window changes; the guide shows the pictures by these names.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/docs/guide
f1=
if [ "${1:-}" = --f1 ]; then
    f1=${2:?--f1 needs a folder}
    mkdir -p "$f1"
    shift 2
fi
program=${1:-$root/build/zuv}
export DISPLAY=${ZUV_DISPLAY:-:78}
# Folders of its own: the walk kills the program on purpose, and the recovery copy it leaves must not be
# offered to the user; the dialogs must not remember another run's folders. The reports the pictures name
# lie in a folder of a plain name, which the messages show.
work=$(mktemp -d)
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$HOME"
docs=${TMPDIR:-/tmp}/zuv-kezikonyv/Dokumentumok
rm -rf "$docs" && mkdir -p "$docs"
# Hungarian regional settings, as the users have them (the decimal comma of the weekly hours): the locale is
# made into the scratch folder, the system's own locales are left alone.
if mkdir -p "$work/locale" && localedef -i hu_HU -f UTF-8 "$work/locale/hu_HU.UTF-8" >/dev/null 2>&1; then
    export LOCPATH=$work/locale
    { export LC_ALL=hu_HU.UTF-8; } 2>/dev/null
else
    echo "no Hungarian locale (localedef, Debian package locales): the pictures show the C locale's numbers" >&2
fi
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
zuv=
trap 'kill $zuv $xvfb 2>/dev/null || true; rm -rf "$work" "$(dirname "$docs")"' EXIT
sleep 1

# An older text report with two faulty lines: a legal status code and a prescription right that do not
# exist.
older=$docs/regi-jelentes.txt
sed -e '10s/ K  6/ X  6/' -e '18s/H20517B/H20517Z/' "$root/examples/minta.txt" >"$older"
# The reports opened are copies: an open report has its lock file beside it, which a killed program leaves.
# May's sample also under its default name, as last month's report beside June's.
cp "$root/examples/minta.xml" "$root/tests/data/problems/minta-ket-hiba.xml" "$docs/"
cp "$root/examples/minta.xml" "$docs/K0422405.XML"

start() {
    "$program" "$@" >"$work/zuv.log" 2>&1 &
    zuv=$!
    main=$(window '^ZUV - Kelvora$')
    sleep 1
}
stop() {
    kill "$zuv" 2>/dev/null || true
    wait "$zuv" 2>/dev/null || true
    zuv=
}
# The newest visible window whose title matches.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | tail -1; }
# Without a window manager the keyboard focus is given by hand.
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }
shot() {
    if [ -z "$f1" ]; then import -window "$2" "$out/$1.png"; fi
}
# The screen's part that holds the windows given, as one picture.
shot_together() {
    local name=$1 left=100000 top=100000 right=0 bottom=0
    shift
    for w in "$@"; do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        left=$((X < left ? X : left))
        top=$((Y < top ? Y : top))
        right=$((X + WIDTH > right ? X + WIDTH : right))
        bottom=$((Y + HEIGHT > bottom ? Y + HEIGHT : bottom))
    done
    if [ -z "$f1" ]; then
        import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$out/$name.png"
    fi
}
# Gives the main window the focus with a click on its first doctor row.
main_focus() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + 60)) $((Y + 150)) click 1
    sleep 0.5
}
# The load command on a file: Ctrl+O, the path, Enter.
load() {
    main_focus
    xdotool key ctrl+o
    sleep 1.5
    xdotool type --delay 10 "$1"
    xdotool key Return
    sleep 1.5
}
# F1 in the window, the screen taken with the help window over it, and the help window closed again with
# its "Bezárás" button (top right).
press_f1() {
    [ -n "$f1" ] || return 0
    focus "$2"
    xdotool key F1
    sleep 1.5
    import -window root "$f1/f1-$1.png"
    local help
    help=$(window '^ZUV felhasználói kézikönyv$')
    eval "$(xdotool getwindowgeometry --shell "$help")"
    xdotool mousemove $((X + WIDTH - 40)) $((Y + 16)) click 1
    sleep 0.7
    focus "$2"
}

start
# The sample report (the success message closed with Enter).
load "$docs/minta.xml"
press_f1 uzenet-betoltes "$(window '^Információ$')"
xdotool key Return
sleep 1
main_focus
shot foablak "$main"
press_f1 foablak "$main"

# The second doctor in the doctor window, every group open; Esc closes it unchanged.
main_focus
xdotool key Down Return
sleep 1.5
doctor=$(window '^Orvos adatai')
shot orvos-ablak "$doctor"
press_f1 orvos-ablak "$doctor"
focus "$doctor"
xdotool key Escape
sleep 1

# The status listing (Ctrl+P: the check passes silently).
main_focus
xdotool key ctrl+p
sleep 1.5
listing=$(window '^Állapot nyomtatása$')
shot allapotlista "$listing"
press_f1 allapotlista "$listing"
focus "$listing"
xdotool key Escape
sleep 0.7

# The about window, from the picture button at the bottom left; Enter is its OK.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 20)) $((Y + HEIGHT - 20)) click 1
sleep 1
about=$(window '^Névjegy$')
shot nevjegy "$about"
press_f1 nevjegy "$about"
focus "$about"
xdotool key Return
sleep 0.7

# The report with two problems and a warning: the problem list (Shift+F9), then the second row opened in
# the doctor window, which shows its message.
load "$docs/minta-ket-hiba.xml"
xdotool key Return
sleep 1
main_focus
xdotool key shift+F9
sleep 1.5
problems=$(window '^Hibalista$')
xdotool windowsize "$problems" 760 340
sleep 1
shot hibalista "$problems"
press_f1 hibalista "$problems"
focus "$problems"
xdotool key Down Return
sleep 1.5
doctor=$(window '^Orvos adatai')
warning=$(window '^Figyelmeztetés$')
shot_together orvos-hiba "$doctor" "$warning"
focus "$warning"
xdotool key Return
sleep 0.7
focus "$doctor"
xdotool key Escape
sleep 1
focus "$problems"
xdotool key Escape
sleep 0.7

# The step to the next month: the sample report, Ctrl+M, the list of what goes with its question (narrowed
# to the guide's width); a click on "Igen" (left of "Nem" at the bottom right) rolls the report over.
load "$docs/minta.xml"
xdotool key Return
sleep 1
main_focus
xdotool key ctrl+m
sleep 1.5
list=$(window '^ZUV$')
xdotool windowsize "$list" 760 380
sleep 1
shot kovetkezo-honap "$list"
press_f1 kovetkezo-honap "$list"
eval "$(xdotool getwindowgeometry --shell "$list")"
xdotool mousemove $((X + WIDTH - 137)) $((Y + HEIGHT - 20)) click 1
sleep 1

# Saved under the new month's name: Ctrl+S asks for the name (the report has no file after the step),
# the name is typed with its folder, and the save's summary is shown.
main_focus
xdotool key ctrl+s
sleep 1.5
xdotool key ctrl+a
xdotool type --delay 10 "$docs/K0422406.XML"
xdotool key Return
sleep 1.5
summary=$(window '^Információ$')
shot mentes "$summary"
focus "$summary"
xdotool key Return
sleep 0.7

# Two edits in June: the first doctor's name completed (Enter opens him, the name field has the focus,
# Enter is OK) and the third doctor deleted (Delete, Enter on the question's "Ok"). Ctrl+D compares with
# last month's K0422405.XML beside the report; the list keeps its own size (its columns are laid out for it).
# Esc closes it, and Ctrl+Z twice takes both edits back, so that the report is saved again.
main_focus
xdotool key Return
sleep 1.5
focus "$(window '^Orvos adatai')"
xdotool key End
xdotool type --delay 10 " Péter"
xdotool key Return
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 60)) $((Y + 183)) click 1
sleep 0.5
xdotool key Delete
sleep 1
focus "$(window '^Megerősítés$')"
xdotool key Return
sleep 1
main_focus
xdotool key ctrl+d
sleep 1.5
changes=$(window '^Változások$')
shot valtozasok "$changes"
press_f1 valtozasok "$changes"
focus "$changes"
xdotool key Escape
sleep 0.7
main_focus
xdotool key ctrl+z
sleep 0.5
xdotool key ctrl+z
sleep 0.7

# May's report as a colleague has it open on another computer: its lock file, as that program writes it
# (another machine's identity, so nothing here can tell whether it still runs). Loading it asks; Esc is
# "Mégse", and the lock is taken away again.
since=$(date -d '2024-06-03 10:15' +%s)
printf '%s\n' 'ZUV zárolás' felhasznalo=kovacs szamitogep=IRODA-3 \
    gepazonosito=a1b2c3d4e5f60718293a4b5c6d7e8f90 folyamat=4242 "kezdete=$since" >"$docs/.K0422405.XML.zuv-zar~"
load "$docs/K0422405.XML"
question=$(window '^Figyelmeztetés$')
shot zarolas "$question"
focus "$question"
xdotool key Escape
sleep 0.7
rm -f "$docs/.K0422405.XML.zuv-zar~"

# The older text report with faulty lines: the notice about prescription rights, then the message list of
# the problems.
load "$older"
notice=$(window '^Információ$')
shot regi-jelentes "$notice"
focus "$notice"
xdotool key Return
sleep 1.5
messages=$(window '^ZUV$')
shot uzenetlista "$messages"
press_f1 uzenetlista "$messages"
focus "$messages"
xdotool key Return
sleep 1

# The imported report is unsaved: its recovery copy is written once the changes pause. The program is
# killed, and the next start asks about the copy.
sleep 5
kill -9 "$zuv"
wait "$zuv" 2>/dev/null || true
start
question=$(window '^Megerősítés$')
sleep 0.5
shot helyreallitas "$question"
press_f1 helyreallitas "$question"
focus "$question"
xdotool key Return
sleep 1.5

# The guide itself, opened with F1 in the main window at the main window's section.
main_focus
if [ -z "$f1" ]; then
    focus "$main"
    xdotool key F1
    sleep 1.5
    help=$(window '^ZUV felhasználói kézikönyv$')
    # As narrow as the guide's other pictures.
    xdotool windowsize "$help" 760 560
    sleep 1
    shot kezikonyv "$help"
fi
stop
echo "screenshots in ${f1:-$out}"
