#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end with the keyboard only: the real tavimo binary, from its start, driven by keys
that the accessibility bus synthesizes as the X server's own (XTest), nothing clicked.

The station list has the focus when the window comes up; Home and Down select the MP3
station of audio_fixture_servers' icecast2, Return plays it (heard on the PulseAudio null
sink's monitor, the row marked as playing), Tab reaches 再生 and Space releases it
(silence), Tab reaches 録音 and Space records into Rec/ in the program folder until Space
releases it again, after which the file stops growing; back on the list by Tab, the Menu
key's context menu sorts it by name both ways. SIGTERM ends the program with exit
code 0. Re-runs itself under dbus-run-session on an Xvfb display of its own; every wait is
bounded.
"""
import os
import shutil
import sys
import tempfile

import e2e_support as e2e
from play_end_to_end import STATIONS, PlayingProgram, monitor_level, parse_arguments

# X keysyms
TAB, RETURN, HOME, DOWN, SPACE, MENU = 0xFF09, 0xFF0D, 0xFF50, 0xFF54, 0x20, 0xFF67


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    run = PlayingProgram(tempfile.mkdtemp(prefix="tavimo-keys-"))
    try:
        run.start(pyatspi, arguments)
        table, play, record, pulse, quiet = run.table, run.play, run.record, run.pulse, run.quiet

        def press(keysym, times=1):
            for _ in range(times):
                pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)

        def has(node, state):
            return node.getState().contains(state)

        def focused(node):
            return has(node, pyatspi.STATE_FOCUSED)

        e2e.wait_for(lambda: focused(table), "the list to have the focus at the start")

        name = STATIONS[0][0]
        cells = table.queryTable()
        row = next(r for r in range(cells.nRows) if cells.getAccessibleAt(r, 1).name == name)
        press(HOME)
        press(DOWN, row)
        e2e.wait_for(lambda: cells.isRowSelected(row) and cells.nSelectedRows == 1,
                     "row %d (%s) selected by Home and Down" % (row, name))

        press(RETURN)
        e2e.wait_for(lambda: has(play, pyatspi.STATE_CHECKED), "再生 down after Return")
        level = e2e.wait_for(lambda: (lambda l: l if l > 500 else None)(monitor_level(pulse)),
                             "the stream of %s on the sink" % name)
        marks = cells.getAccessibleAt(row, 0).description
        print("Return on %s: monitor RMS %.0f (before: %.0f), marks %r" % (name, level, quiet, marks))
        if "再生中" not in marks:
            raise RuntimeError("the playing row is not marked: %r" % marks)

        press(TAB, 3)  # the field list, WMP, 再生
        e2e.wait_for(lambda: focused(play), "再生 focused after three Tabs")
        press(SPACE)
        e2e.wait_for(lambda: not has(play, pyatspi.STATE_CHECKED), "再生 released by Space")
        e2e.wait_for(lambda: monitor_level(pulse, 0.5) < 5, "silence after the stop")
        print("Space on 再生: silence")

        press(TAB)
        e2e.wait_for(lambda: focused(record), "録音 focused after one more Tab")
        press(SPACE)
        e2e.wait_for(lambda: has(record, pyatspi.STATE_CHECKED), "録音 down after Space")
        e2e.wait_for(lambda: run.recording_size() > 16000, "the recording to grow")
        press(SPACE)
        e2e.wait_for(lambda: not has(record, pyatspi.STATE_CHECKED), "録音 released by Space")
        size = run.wait_until_recording_ends()
        print("Space on 録音: recorded %d bytes into %s" % (size, os.listdir(run.rec)[0]))
        if not cells.isRowSelected(row):
            raise RuntimeError("the keys changed the selected station")

        # The Menu key's context menu sorts by 番組名, the second item, as a header click.
        def focus_holder():
            app = e2e.find_application(pyatspi, run.program.pid)
            return next((node for node in e2e.walk(app) if focused(node)), None) if app else None

        for _ in range(15):  # on round the chain, past the slider and the browser pane
            if focused(table):
                break
            before = focus_holder()
            press(TAB)
            e2e.wait_for(lambda: focus_holder() not in (None, before),
                         "the focus to move on by Tab")
        e2e.wait_for(lambda: focused(table), "the list focused again by Tab")

        def names():
            return [cells.getAccessibleAt(r, 1).name for r in range(cells.nRows)]

        # A popup menu is no child of the application on the bus (a screen reader follows it
        # by its focus), so the keys go in one after the other: the window takes them in order.
        for order in (sorted(names()), sorted(names(), reverse=True)):
            press(MENU)
            press(DOWN, 2)
            press(RETURN)
            e2e.wait_for(lambda: names() == order, "the list sorted by name as %r" % order)
        selected = [r for r in range(cells.nRows) if cells.isRowSelected(r)]
        if [names()[r] for r in selected] != [name]:
            raise RuntimeError("after the sorts the highlight is on %r, not %s" % (selected, name))
        print("Menu key: sorted by name both ways, %s still selected" % name)

        e2e.end_with_sigterm(run.program)
        return 0
    finally:
        run.close()
        shutil.rmtree(run.folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
