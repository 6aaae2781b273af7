#!/usr/bin/python3
"""Reads the running program from outside through AT-SPI, as a screen reader
does: opens a project whose run has a compile error, starts the run from the
menu, and checks what the output, the problems list, the tree (its check marks,
one of them unticked through the reader) and the announcement of the
run's end say.

Run inside tests/accessibility/with-bridge:
    read_with_atspi.py KESTRUNE_BINARY EXAMPLE_FOLDER
Every wait polls with a generous limit; nothing depends on timing.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

LIMIT = 90  # seconds for any one wait


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe):
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        pump()
        try:
            found = probe()
        except Exception:  # objects come and go while the window builds
            found = None
        if found:
            return found
        time.sleep(0.2)
    fail("no " + what + " within %d s" % LIMIT)


def descendants(node, depth=0):
    if node is None or depth > 20:
        return
    yield node
    for i in range(node.childCount):
        yield from descendants(node.getChildAtIndex(i), depth + 1)


def find(root, role, name=None, name_contains=None):
    for node in descendants(root):
        if node.getRole() != role:
            continue
        if name is not None and node.name != name:
            continue
        if name_contains is not None and name_contains not in node.name:
            continue
        return node
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Kestrune" and app.childCount > 0:
            return app
    return None


def whole_text(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def table_cells(table):
    cells = table.queryTable()
    for row in range(cells.nRows):
        for column in range(cells.nColumns):
            cell = cells.getAccessibleAt(row, column)
            if cell is not None:
                yield row, column, cell


def check_mark(name, cell, ticked):
    states = cell.getState()
    if not states.contains(pyatspi.STATE_CHECKABLE):
        fail("tree entry %r not read as a check box" % name)
    if states.contains(pyatspi.STATE_CHECKED) != ticked:
        fail("tree entry %r not read as %s" % (name, "ticked" if ticked else "unticked"))
    # The rest of what an entry is stays told beside the mark.
    for state in (pyatspi.STATE_ENABLED, pyatspi.STATE_SELECTABLE, pyatspi.STATE_FOCUSABLE,
                  pyatspi.STATE_SHOWING, pyatspi.STATE_TRANSIENT):
        if not states.contains(state):
            fail("tree entry %r lacks %s" % (name, state))


def main():
    if len(sys.argv) != 3:
        fail("usage: read_with_atspi.py KESTRUNE_BINARY EXAMPLE_FOLDER")
    program, example = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="kestrune-atspi-")
    announced = []

    def on_description(event):
        if event.source is not None and event.source.name == "Output":
            # The bridge sends the object along; the text is its description.
            announced.append(event.source.description)

    pyatspi.Registry.registerEventListener(
        on_description, "object:property-change:accessible-description")
    mark_changes = []

    def on_checked(event):
        if event.source is not None:
            mark_changes.append((event.source.name, event.detail1))

    pyatspi.Registry.registerEventListener(on_checked, "object:state-changed:checked")
    child = None
    try:
        project = os.path.join(work, "project")
        shutil.copytree(example, project)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
        child = subprocess.Popen([program, os.path.join(project, "failing.kst")],
                                 env=env, cwd=work)

        app = wait_for("application on the accessibility bus", application)
        main_window = wait_for("main window", lambda: find(
            app, pyatspi.ROLE_FRAME, name_contains="failing.kst"))

        # The tree: its entries and their check marks. Every entry is a check
        # box, ticked or not: a reader tells an unticked one from a plain one.
        tree = wait_for("tree named Project",
                        lambda: find(main_window, pyatspi.ROLE_TREE, name="Project"))
        entries = {}
        for _, _, cell in table_cells(tree):
            entries[cell.name] = cell
        for entry in ("cd", "gcc", "-Wall", "kestrune-missing-tool", "echo"):
            if entry not in entries:
                fail("tree entry %r not read; read %r" % (entry, sorted(entries)))
            check_mark(entry, entries[entry], True)

        # Unticked by the reader's toggle action, as a click on its box.
        echo = entries["echo"]
        action = echo.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Toggle" not in names:
            fail("tree entry 'echo' offers no Toggle action: %r" % names)
        action.doAction(names.index("Toggle"))
        wait_for("'echo' read as unticked",
                 lambda: not echo.getState().contains(pyatspi.STATE_CHECKED))
        check_mark("echo", echo, False)
        wait_for("state change told for 'echo'", lambda: next(
            (change for change in mark_changes if change == ("echo", 0)), None))

        # The run, started from the menu as a reader's user would.
        run = wait_for("Run menu item", lambda: find(
            main_window, pyatspi.ROLE_MENU_ITEM, name="Run"))
        action = run.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if not names:
            fail("the Run menu item has no action")
        action.doAction(0)

        output = wait_for("output text with the run's end in its description", lambda: next(
            (node for node in descendants(app)
             if node.getRole() == pyatspi.ROLE_TEXT and node.name == "Output"
             and node.description.startswith("Run ended after ")), None))
        summary = output.description
        # The example's compile error and missing program fail at least.
        shape = re.fullmatch(r"Run ended after \d+\.\d s: (\d+) steps ran, (\d+) failed", summary)
        if not shape or int(shape.group(2)) < 2 or int(shape.group(1)) < int(shape.group(2)):
            fail("unexpected summary %r" % summary)
        text = whole_text(output)
        for expected in ("broken.c", "kestrune-missing-tool", "# run ended after "):
            if expected not in text:
                fail("output text lacks %r:\n%s" % (expected, text))
        state = output.getState()
        if not (state.contains(pyatspi.STATE_MULTI_LINE) and
                not state.contains(pyatspi.STATE_EDITABLE)):
            fail("output is not read-only multi-line text")

        # The announcement arrived as an event, not only as a property.
        wait_for("announcement of the run's end", lambda: next(
            (a for a in announced if a.startswith("Run ended after ")), None))

        # The problems list: rows as sentences.
        problems = wait_for("problems list", lambda: find(
            app, pyatspi.ROLE_TABLE, name="Problems"))
        rows = wait_for("problem rows", lambda: [cell.name for _, column, cell
                                                 in table_cells(problems) if column == 0])
        if not any(row.startswith("error, ") and re.search(r"broken\.c line \d+( column \d+)?: ", row)
                   for row in rows):
            fail("no problem row reads as a sentence: %r" % rows)
        counts = find(app, pyatspi.ROLE_LABEL, name_contains="Problem counts: ")
        if counts is None or "error" not in counts.name:
            fail("the counts label is not named")
        print("read: %d tree entries, %d problem rows, %r" % (len(entries), len(rows), summary))
    finally:
        if child is not None:
            child.kill()
            child.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
