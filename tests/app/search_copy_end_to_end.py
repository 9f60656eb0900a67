#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: the search and copy dialogs of the real tavimo binary read through the
accessibility bus (AT-SPI) under Xvfb.

The menu commands are run by their accessible actions. The search dialog's texts, its
search text (typed through the bus), its 検索 button and the rows and headers of its result
list are read back; then the field copy dialog and the message box shown without a selected
station. SIGTERM ends the program with exit code 0. Re-runs itself under dbus-run-session on
an Xvfb display of its own; every wait is bounded.
"""
import argparse
import shutil
import subprocess
import sys

import e2e_support as e2e


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--fixture", required=True)
    return parser.parse_args()


def names(root):
    found = []
    for node in e2e.walk(root):
        try:
            if node.name:
                found.append(node.name)
        except Exception:
            continue
    return found


def expect_names(root, expected, what):
    missing = [name for name in expected if name not in names(root)]
    if missing:
        raise RuntimeError("%s: not on the bus: %r (found %r)" % (what, missing, names(root)))
    print(what + ":", ", ".join(expected))


WINDOW = ("dialog", "frame", "alert", "window")


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    server, port = e2e.start_server(arguments.server, arguments.fixture)
    folder, tavimo = e2e.program_copy(arguments.tavimo)
    program = None
    try:
        program = e2e.start_program(tavimo, port)
        app = lambda: e2e.find_application(pyatspi, program.pid)
        table = e2e.wait_for(lambda: e2e.find(app(), ("table",), "番組表"), "the station list")
        e2e.wait_for(lambda: table.queryTable().nRows == 3, "the stations in the list")

        def command(caption):
            return e2e.wait_for(lambda: e2e.find(app(), ("menu item",), caption), caption)

        def run_command(caption):
            command(caption).queryAction().doAction(0)

        # The search dialog.
        run_command("検索(S)...")
        dialog = e2e.wait_for(lambda: e2e.find(app(), WINDOW, "検索"), "the search dialog")
        expect_names(dialog, ["検索文字列:", "検索", "ダブルクリックで項目に移動します", "完了", "検索結果"],
                     "search dialog")
        text = e2e.find(dialog, ("text", "entry"), "検索文字列:")
        if text is None:
            raise RuntimeError("no search text on the bus")
        text.queryEditableText().setTextContents("ジャズ")
        e2e.find(dialog, ("push button",), "検索").queryAction().doAction(0)
        results = e2e.find(dialog, ("table",), "検索結果")
        e2e.wait_for(lambda: results.queryTable().nRows == 1, "one result")
        expect_names(results, ["ラジオ名", "ジャンル", "解説", "マウントポイント", "DJ",
                               "深夜のソフトな音楽ラジオ", "ジャズ/ボサノバ", "/live", "たろう"],
                     "search results")
        e2e.find(dialog, ("push button",), "完了").queryAction().doAction(0)
        e2e.wait_for(lambda: e2e.find(app(), WINDOW, "検索") is None
                     or not e2e.find(app(), WINDOW, "検索").getState().contains(pyatspi.STATE_SHOWING),
                     "the search dialog hidden")

        # The message box without a selected station. The command answers at once: a screen
        # reader's press is not held until the box closes.
        run_command("選択ラジオの情報をすべてコピー(E)")
        box = e2e.wait_for(lambda: e2e.find(app(), WINDOW, "エラー"), "the message box")
        expect_names(box, ["ラジオを選択してください。", "OK"], "message box")
        e2e.find(box, ("push button",), "OK").queryAction().doAction(0)
        e2e.wait_for(lambda: e2e.find(app(), WINDOW, "エラー") is None, "the message box closed")

        # The field copy dialog over a selected station.
        cells = table.queryTable()
        e2e.wait_for(lambda: cells.addRowSelection(0) or cells.isRowSelected(0), "a selected station")
        run_command("選択ラジオの情報をコピー(C)...")
        copy = e2e.wait_for(lambda: e2e.find(app(), WINDOW, "コピー"), "the copy dialog")
        expect_names(copy, ["コピーするフィールド", "OK", "キャンセル", "値"], "copy dialog")
        value = e2e.find(copy, ("text", "entry"), "値")
        shown = value.queryText().getText(0, -1)
        if shown != table.queryTable().getAccessibleAt(0, 1).name:
            raise RuntimeError("the copy dialog shows %r, not the station's name" % shown)
        print("copy dialog shows:", shown)
        e2e.find(copy, ("push button",), "キャンセル").queryAction().doAction(0)
        e2e.wait_for(lambda: e2e.find(app(), WINDOW, "コピー") is None
                     or not e2e.find(app(), WINDOW, "コピー").getState().contains(pyatspi.STATE_SHOWING),
                     "the copy dialog hidden")

        e2e.end_with_sigterm(program)
        return 0
    finally:
        e2e.kill(program)
        e2e.stop(server)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
