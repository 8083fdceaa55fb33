#!/usr/bin/env python3
"""TREVOLA's web page in a real browser (headless Chromium through WebDriver).

Plays scripts of the play-script language as real keys and clicks on the page
and requires every one of the 64000 pixels of the screen canvas to equal the
screen that trevola-play leaves for the same script and seed; saves a TRV file
in the page and requires its bytes to equal the file trevola-play writes;
uploads files through the page and requires the DOS name rules and the stored
folder to hold across a reload; resumes the session journal after "q", after a
reload, after 21 reloads without input, in a second tab once the first tab's
session ended, from a journal trevola-play recorded, and replays the page's own
journal in trevola-play, each to the same 64000 pixels; makes the session's
time-lapse in the page and requires its bytes to equal trevola-play's GIF of the
page's journal; and checks two tabs
saving in turn, a store the browser refuses, a duplicate upload, Delete, Start
again after "q", damaged journals refused while the program runs on, a live
session not offered in another tab, pruning to the newest 20 sessions and the
live ones, the Session text without storage, the controls' size on a touch
screen, the keyboard after a resume and the click that gives it back, the
stacked layout of an upright tablet, the focus ring around a 4:3 screen area, a
phone that paints, pastes and saves a named file by touch alone, a hidden tab,
the failure pages with the panel's controls hidden, each upload refusal's reason,
the browser asked to keep the storage, the site's data cleared while the page is
open, the picture downloaded as the canvas shows it, and an offline start from the
service worker with a new build taken at the next start; the History section: the
kept sessions listed, a moment's screen on the slider equal to trevola-play --until's,
its PNG, carrying on from a moment, and Delete after asking; and the time-lapse.

Usage: browser_test.py --site BUILD-WEB/site --play TREVOLA-PLAY --data TESTS-DATA
Exit status 0 when all pass, 1 on a failure, 77 when it cannot run here.
"""

import argparse
import functools
import pathlib
import sys
import time

from device_cases import DeviceCases
from file_cases import FileCases
from history_cases import HistoryCases
from page_helpers import SKIP, Failure, PageCase, find_browser, serve
from screen_cases import ScreenCases
from session_cases import SessionCases
from storage_cases import StorageCases
from timelapse_cases import TimeLapseCases


class Case(PageCase, ScreenCases, FileCases, SessionCases, DeviceCases, HistoryCases,
           TimeLapseCases, StorageCases):
    """Every case, by subject in its own module, on the shared base."""


def run(options):
    found = find_browser()
    site = options.site
    if found is None:
        print("browser test: SKIPPED (needs chromium, chromedriver and python3-selenium)")
        return SKIP
    if not (site / "trevola.js").exists() or not (site / "trevola.wasm").exists():
        print(f"browser test: SKIPPED (no web build in {site}; ./web.sh build makes it)")
        return SKIP
    scripts = [options.data / "play" / "paint.play", options.data / "play" /
               "strip_round_trip.play"]
    own = pathlib.Path(__file__).parent / "scripts"
    with serve(site) as url:
        case = Case(options, *found, url)
        cases = [(f"{script.name}: all 64000 pixels equal trevola-play's",
                  functools.partial(case.screen_case, script))
                 for script in [own / "leave_title.play", *scripts, own / "dialog.play"]]
        cases += [
                ("save_trv.play: the page's TRV equals trevola-play's",
                 lambda: case.trv_case(own / "save_trv.play")),
                ("sharp pixels, no host cursor, full screen by Alt+Enter and the button, the "
                 "pointer on its own canvas, Tab, Backspace and F5 the program's, a page control's "
                 "click the page's", case.page_case),
                ("uploads keep the DOS names, download, and outlast a reload", case.upload_case),
                ("two tabs saving in turn keep both files", case.two_tabs_case),
                ("a refused store is the program's file error", case.blocked_store_case),
                ("a duplicate upload asks; Delete asks and removes",
                 case.duplicate_and_delete_case),
                ("Start again after q plays paint.play to trevola-play's 64000 pixels",
                 lambda: case.restart_case(scripts[0])),
                ("Resume after q, twice, rebuilds paint.play's 64000 pixels",
                 lambda: case.resume_after_quit_case(scripts[0])),
                ("Resume the last session after a reload rebuilds paint.play's 64000 pixels",
                 lambda: case.resume_after_reload_case(scripts[0])),
                ("a journal of trevola-play, uploaded, resumes to its replay's 64000 pixels",
                 lambda: case.desktop_journal_case(scripts[1])),
                ("the page's journal, downloaded, replays in trevola-play to the page's screen",
                 lambda: case.page_journal_case(scripts[0])),
                ("Download the time-lapse: the page's GIF equals trevola-play's for the page's "
                 "journal, with the default options and others",
                 lambda: case.time_lapse_case(scripts[0])),
                ("reloads without input keep the painted session offered, 21 times",
                 lambda: case.kept_session_case(scripts[0])),
                ("a resume left alone makes no journal; its first input stores one",
                 lambda: case.untouched_resume_case(scripts[0])),
                ("focus: a key after Resume the last session is taken; the click giving the "
                 "keyboard back paints nothing", lambda: case.focus_case(scripts[0])),
                ("a damaged journal uploaded is refused while the program runs on",
                 lambda: case.damaged_upload_case(scripts[0])),
                ("a session live in one tab is not offered in another",
                 lambda: case.live_session_case(scripts[0])),
                ("pruning keeps the newest 20 sessions and those live in a tab",
                 lambda: case.pruned_sessions_case(scripts[0])),
                ("History: a session made here listed with its length of work, marked live here "
                 "and in another tab, its picture drawn",
                 lambda: case.history_list_case(scripts[0])),
                ("History: the slider's moment is trevola-play --until's 64000 pixels, the "
                 "program's screen untouched; Download this picture is the canvas; Play and Pause",
                 lambda: case.history_moment_case(scripts[0])),
                ("History: Carry on from here before the last input goes on from that moment's "
                 "screen after a sliced replay; the old journal unchanged",
                 lambda: case.history_carry_on_case(scripts[0])),
                ("History: Delete asks, declined keeps, accepted removes; a running session "
                 "is not deleted", lambda: case.history_delete_case(scripts[0])),
                ("History: without trevola-history.wasm the section says so and the program "
                 "runs on", lambda: case.history_missing_case(site, scripts[0])),
                ("refused storage: the Session text says the journal is not kept",
                 case.refused_storage_case),
                ("touch: every page control at least 44 x 44 px, with room between",
                 case.touch_case),
                ("portrait tablet: the panel under the screen, the picture the full width",
                 case.portrait_case),
                ("the focus ring shows around a 4:3 screen area", case.focus_ring_case),
                ("phone: touch paints, a long press and Right button paste, the text field "
                 "names the saved TRV", lambda: case.phone_save_case(own / "save_trv.play")),
                ("a hidden tab presents nothing", case.hidden_case),
                ("each upload refusal names its reason; a full store says so",
                 case.refusal_reasons_case),
                ("the first store asks to keep the storage, and the answer is shown",
                 case.persist_case),
                ("cleared site data: the panel drops the files, a save is stored again",
                 case.cleared_data_case),
                ("Download this picture equals the canvas, in indexed colours",
                 case.picture_case),
                ("offline start from the service worker; a new build at the next start",
                 case.offline_case),
                ("a touch screen beside a mouse has the type field and the key row",
                 case.touch_and_mouse_case),
                ("failures in words: opened as a file, trevola.wasm missing or damaged, no "
                 "JavaScript; the panel's controls hidden", lambda: case.failure_case(site))]
        passed = 0
        for name, check in cases:
            if options.only and options.only not in name:
                continue
            started = time.monotonic()
            try:
                check()
            except Failure as failure:
                raise Failure(f"case '{name}': {failure}") from None
            print(f"browser test: {name} ({time.monotonic() - started:.0f} s)", flush=True)
            passed += 1
    print(f"browser test: {passed} passed, 0 failed")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", type=pathlib.Path, required=True)
    parser.add_argument("--play", type=pathlib.Path, required=True)
    parser.add_argument("--data", type=pathlib.Path, required=True)
    parser.add_argument("--only", help="run only the cases whose description holds this text")
    options = parser.parse_args()
    try:
        return run(options)
    except Failure as failure:
        print(f"browser test FAILED: {failure}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())