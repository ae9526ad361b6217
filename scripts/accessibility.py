#!/usr/bin/python3
"""Reads the real desktop program through AT-SPI, as a screen reader on Linux does.

Run by scripts/accessibility inside a session bus of its own: starts the accessibility bus, a virtual
display (Xvfb) and the program with the sample report, then walks every window it opens (main window,
doctor window with every group open, status listing, about) and checks, from outside, the rules the
in-process test keeps (tests/guisupport/AccessibleTree.h):
  - every object that takes the focus or can be operated has a name;
  - a field that has a label (the label relation) is named by the label's text; a field without one is
    not named by its value alone;
  - an expandable object (but a drop-down list) is exactly one of expanded and collapsed;
  - every text answers the word at its end (Qt 6.4's own look-up never returns there);
and that a group header's press opens and closes its group and is announced, a disabled end date reads
"nincs vége", and the listing reads as text whose caret follows the scrolling. The trees of the main
window and of the doctor window are printed.

Usage: accessibility.py PROGRAM
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

import pyatspi
from gi.repository import GLib

TIMEOUT = 30  # seconds to wait for a window or a change
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

problems = []
events = []


def problem(text):
    problems.append(text)
    print("PROBLEM: " + text, flush=True)


def pump(seconds=0.0):
    """Hands the events that arrived to their listeners, for at least `seconds`."""
    end = time.time() + seconds
    while True:
        while GLib.MainContext.default().iteration(False):
            pass
        if time.time() >= end:
            return
        time.sleep(0.05)


def wait_for(what, probe):
    end = time.time() + TIMEOUT
    while time.time() < end:
        pump()
        try:
            found = probe()
        except GLib.GError:
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise RuntimeError("not found within %d s: %s" % (TIMEOUT, what))


def has(obj, state):
    return obj.getState().contains(state)


def children(obj):
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield child


def walk(obj, depth=0):
    """The showing objects beneath obj (obj included), depth first, with their depth."""
    if not has(obj, pyatspi.STATE_SHOWING):
        return
    yield obj, depth
    for child in children(obj):
        yield from walk(child, depth + 1)


def find(obj, test):
    for o, _ in walk(obj):
        if test(o):
            return o
    return None


def actions(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(obj):
    """The object's press, as a screen reader asks for it."""
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


DISPLAY_ENV = {}


def click(obj):
    """A click of the mouse in the middle of the object. (Qt runs a button's press within the call that
    asks for it, so a button that opens a modal window would answer only once the window has closed.)"""
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                    "click", "1"], env=DISPLAY_ENV, check=True)


def text_of(obj):
    try:
        text = obj.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def described(obj):
    line = "[%s] '%s'" % (obj.getRoleName(), obj.name)
    value = text_of(obj) if obj.getRoleName() in ("text", "spin button") else None
    if value:
        line += " = '%s'" % value.replace("\n", " / ")[:80]
    if obj.description:
        line += " [%s]" % obj.description.replace("\n", " / ")
    states = [s for s in ("focusable", "focused", "expandable", "expanded", "collapsed", "checked",
                          "editable") if has(obj, getattr(pyatspi, "STATE_" + s.upper()))]
    if not has(obj, pyatspi.STATE_ENABLED):
        states.append("disabled")
    if states:
        line += " {%s}" % " ".join(states)
    return line


def print_tree(window):
    print("---- %s" % window.name)
    for obj, depth in walk(window):
        print("  " * depth + described(obj))
    print(flush=True)


OPERATED = {"push button", "toggle button", "check box", "radio button", "combo box", "spin button", "text",
            "slider", "page tab", "menu item", "link"}
FIELDS = {"text", "spin button", "combo box"}


def check(window):
    """The rules, from outside, over every showing object of the window."""
    for obj, _ in walk(window):
        role = obj.getRoleName()
        name = obj.name.strip()
        where = "%s: %s" % (window.name, described(obj))
        # A cell is named by its content, which may be blank; scroll bars are read by their position.
        if role in ("table cell", "scroll bar"):
            continue
        operated = role in OPERATED or any(a != "SetFocus" for a in actions(obj))
        if (has(obj, pyatspi.STATE_FOCUSABLE) or operated) and not name:
            problem(where + ": no name")
        if (has(obj, pyatspi.STATE_EXPANDABLE) and role != "combo box" and
                has(obj, pyatspi.STATE_EXPANDED) == has(obj, pyatspi.STATE_COLLAPSED)):
            problem(where + ": expandable, but not exactly one of expanded and collapsed")
        if role in FIELDS:
            labels = [t for r in obj.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                      for t in (r.getTarget(i) for i in range(r.getNTargets())) if t is not None]
            if labels and name != labels[0].name.strip():
                problem(where + ": named '%s', its label says '%s'" % (name, labels[0].name.strip()))
            value = text_of(obj)
            if not labels and value and name == value.strip():
                problem(where + ": named only by its value")
        try:
            text = obj.queryText()
        except NotImplementedError:
            continue
        try:
            text.getTextAtOffset(text.characterCount, pyatspi.TEXT_BOUNDARY_WORD_START)
        except GLib.GError as e:
            problem(where + ": no answer for the word at the end of its text (%s)" % e)


def showing_windows(app):
    return [w for w in children(app) if has(w, pyatspi.STATE_SHOWING)]


def window_named(app, test, what):
    return wait_for(what, lambda: next((w for w in showing_windows(app) if test(w.name)), None))


def answer_message(app, text_part, button, closes=True):
    """Clicks the button of the message box whose text holds text_part (and waits for it to close)."""
    def message():
        for w in showing_windows(app):
            if find(w, lambda o: o.getRoleName() == "label" and text_part in o.name):
                return w
        return None
    box = wait_for("the message '%s'" % text_part, message)
    click(wait_for("its button " + button,
                   lambda: find(box, lambda o: o.getRoleName() == "push button" and o.name == button)))
    if closes:
        wait_for("the message closed", lambda: box not in showing_windows(app))


def start_display(started):
    """A virtual display of its own: ZUV_DISPLAY's number, else a free one picked at random."""
    wanted = os.environ.get("ZUV_DISPLAY", "").lstrip(":")
    candidates = [int(wanted)] if wanted else random.sample(range(100, 1000), 20)
    for number in candidates:
        if os.path.exists("/tmp/.X%d-lock" % number):
            continue
        xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.time() + TIMEOUT
        while xvfb.poll() is None and not os.path.exists("/tmp/.X11-unix/X%d" % number) and time.time() < end:
            time.sleep(0.05)
        if xvfb.poll() is None and os.path.exists("/tmp/.X11-unix/X%d" % number):
            started.append(xvfb)
            return ":%d" % number
        xvfb.kill()
    raise RuntimeError("no virtual display could be started")


def on_event(event):
    source = event.source
    events.append((event.type, source.name if source is not None else None, event.detail1))


def main():
    program = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="zuv-accessibility-")
    started = []
    try:
        for d in ("data", "config", "home", "runtime"):
            os.makedirs(os.path.join(work, d))
        os.chmod(os.path.join(work, "runtime"), 0o700)
        report = os.path.join(work, "K0420405.XML")
        shutil.copyfile(os.path.join(ROOT, "examples", "minta.xml"), report)
        # Last month's report beside it, one doctor's name different: the change list finds it.
        with open(os.path.join(ROOT, "examples", "minta.xml"), "rb") as f:
            last_month = f.read().replace(b'nev="Dr. ', b'nev="Dr. X', 1)
        with open(os.path.join(work, "K0422404.XML"), "wb") as f:
            f.write(last_month)

        bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        started.append(bus)
        display = start_display(started)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   XDG_DATA_HOME=os.path.join(work, "data"), XDG_CONFIG_HOME=os.path.join(work, "config"),
                   HOME=os.path.join(work, "home"), XDG_RUNTIME_DIR=os.path.join(work, "runtime"))
        DISPLAY_ENV.update(env)
        print("accessibility: %s on display %s, AT-SPI in a session bus of its own" % (program, display),
              flush=True)
        pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-description",
                                               "object:state-changed:expanded", "object:text-caret-moved")
        log = open(os.path.join(work, "zuv.log"), "w")
        zuv = subprocess.Popen([program, report], env=env, stdout=log, stderr=subprocess.STDOUT)
        started.append(zuv)

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            return next((a for a in children(desktop) if a.name == "ZUV"), None)
        app = wait_for("the program on the accessibility bus", application)
        main_window = window_named(app, lambda n: n.endswith("ZUV - Kelvora"), "the main window")
        answer_message(app, "betöltése sikeresen megtörtént", "Ok")

        # The main window, with the sample report loaded.
        print_tree(main_window)
        check(main_window)

        # The doctor window of the first doctor, every group open.
        click(find(main_window, lambda o: o.getRoleName() == "push button" and o.name == "Módosítás"))
        doctor = window_named(app, lambda n: n.startswith("Orvos adatai"), "the doctor window")
        wait_for("every group open", lambda: find(doctor, lambda o: o.name == "Utalványozási jogok"))
        print_tree(doctor)
        check(doctor)
        header = find(doctor, lambda o: o.getRoleName() == "push button" and o.name == "Szakvizsgák")
        for state, word in ((pyatspi.STATE_COLLAPSED, "becsukva"), (pyatspi.STATE_EXPANDED, "kinyitva")):
            del events[:]
            press(header)
            wait_for("Szakvizsgák " + word, lambda: has(header, state) and header.description == word)
            wait_for("the change told", lambda: any(e[0] == "object:property-change:accessible-description"
                                                    and e[1] == "Szakvizsgák" for e in events))
        print("group header: Szakvizsgák closed and opened by its press, each change told")
        no_end = [o for o, _ in walk(doctor) if o.getRoleName() == "spin button" and
                  not has(o, pyatspi.STATE_ENABLED)]
        if not no_end:
            problem("the doctor window shows no disabled end date")
        for o in no_end:
            if text_of(o) != "nincs vége":
                problem("the disabled end date '%s' reads '%s'" % (o.name, text_of(o)))
        print("end dates not set: %d, each reads 'nincs vége'" % len(no_end))
        click(find(doctor, lambda o: o.getRoleName() == "push button" and o.name == "Mégsem"))
        wait_for("the doctor window closed", lambda: doctor not in showing_windows(app))

        # The status listing: its text, and the caret that follows the scrolling.
        click(find(main_window, lambda o: o.getRoleName() == "push button" and o.name == "Nyomtatás"))
        listing = window_named(app, lambda n: n == "Állapot nyomtatása", "the listing window")
        check(listing)
        memo = find(listing, lambda o: o.name == "Állapotlista")
        text = memo.queryText()
        first = "Szolgáltató UKA kódja: K042"
        if text.getText(0, len(first)) != first or text.caretOffset != 0:
            problem("the listing reads '%s', caret %d" % (text.getText(0, 40), text.caretOffset))
        second_line = text.getTextAtOffset(len(first) + 1, pyatspi.TEXT_BOUNDARY_LINE_START)
        window_id = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Állapot nyomtatása$"],
                                   env=env, capture_output=True, text=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id], env=env, check=True)
        del events[:]
        subprocess.run(["xdotool", "key", "Down"], env=env, check=True)
        wait_for("the caret on the second line", lambda: text.caretOffset == second_line[1])
        wait_for("the caret's move told", lambda: any(e[0] == "object:text-caret-moved" and
                                                      e[1] == "Állapotlista" for e in events))
        print("listing: %d characters; Down moved the caret to the second line (offset %d), told" %
              (text.characterCount, text.caretOffset))
        click(find(listing, lambda o: o.getRoleName() == "push button" and o.name == "Bezárás"))
        wait_for("the listing closed", lambda: listing not in showing_windows(app))

        # The change list against last month's report: its tree named, each cell read.
        click(find(main_window, lambda o: o.getRoleName() == "push button" and o.name == "Változások"))
        changes = window_named(app, lambda n: n == "Változások", "the change list")
        check(changes)
        tree = find(changes, lambda o: o.name == "Változások" and o.getRoleName() in ("tree table", "tree"))
        if tree is None:
            problem("the change list has no tree named 'Változások'")
        print("change list: read, its tree %s" % ("named" if tree is not None else "unnamed"))
        click(find(changes, lambda o: o.getRoleName() == "push button" and o.name == "Bezárás"))
        wait_for("the change list closed", lambda: changes not in showing_windows(app))

        click(find(main_window, lambda o: o.getRoleName() == "push button" and o.name == "Névjegy"))
        about = window_named(app, lambda n: n == "Névjegy", "the about window")
        check(about)
        click(find(about, lambda o: o.getRoleName() == "push button" and o.name == "OK"))
        wait_for("the about window closed", lambda: about not in showing_windows(app))

        click(find(main_window, lambda o: o.getRoleName() == "push button" and o.name == "Kilépés"))
        answer_message(app, "Biztosan kilép?", "Igen", closes=False)
        if zuv.wait(TIMEOUT) != 0:
            problem("the program ended with status %d" % zuv.returncode)
    except Exception as e:  # a window that never came, a call never answered: where it stopped
        problem("%s: %s\n%s" % (type(e).__name__, e, traceback.format_exc()))
    finally:
        for p in reversed(started):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
    if problems:
        output = ""
        if os.path.exists(os.path.join(work, "zuv.log")):
            with open(os.path.join(work, "zuv.log")) as f:
                output = f.read().strip()
        if output:
            print("the program's output:\n" + output)
        shutil.rmtree(work, ignore_errors=True)
        print("accessibility: %d problem(s)" % len(problems))
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("accessibility: every window read through AT-SPI keeps the rules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
