#!/usr/bin/env python3
"""The page's time-lapse: the GIF the page makes of a session is, byte for byte, the one
trevola-play --journal --gif writes for the journal the page downloads for it."""

from history_cases import choose_session
from page_helpers import *  # noqa: F401,F403  the shared helpers and constants


def played_time_lapse(play, journal, out, options):
    """The GIF trevola-play writes for `journal` with the time-lapse `options`."""
    subprocess.run([play, "--journal", str(journal), *options, "--gif", str(out)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return out.read_bytes()


def page_time_lapse(driver, every_ms, scale, fps):
    """The GIF the page's time-lapse code makes of its running session's journal, with the
    given options, or the reason it gives."""
    encoded = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        makeTimeLapse(Module.trevolaJournal.currentBytes(),
                      {everyMs: arguments[0], scale: arguments[1], fps: arguments[2]})
            .then(gif => {
              let text = '';
              for (const b of gif) text += String.fromCharCode(b);
              done(btoa(text));
            })
            .catch(error => done('failed: ' + error.message));""", every_ms, scale, fps)
    if encoded.startswith("failed: "):
        raise Failure(f"time-lapse: the page says {encoded}")
    return base64.b64decode(encoded)


def keep_for_a_look(journal, pairs):
    keep = pathlib.Path(tempfile.mkdtemp(prefix="trevola-web-"))
    shutil.copy(journal, keep / journal.name)
    for name, data in pairs.items():
        (keep / name).write_bytes(data)
    return keep


class TimeLapseCases:
    def time_lapse_case(self, script):
        """The session's journal downloaded, then Download the time-lapse: the GIF equals
        trevola-play's for that journal, from the Session panel and from the History section
        with the session chosen; so does the page's GIF with --every, --scale and --fps."""
        with tempfile.TemporaryDirectory() as directory:
            expected = self.expected_screen(script, pathlib.Path(directory))
        with self.played(script) as driver, tempfile.TemporaryDirectory() as directory:
            downloads = pathlib.Path(directory)
            self.wait_for_journal(driver, expected, script.name)
            driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": directory})
            # Clicked from script: the browser's pointer on a button would be the program's input.
            driver.execute_script("document.getElementById('download-journal').click()")
            kept, _ = page_journal(driver)

            def downloaded(pattern, contents):
                # The browser may show the file under its name before it has written it all.
                found = next(downloads.glob(pattern), None)
                return found if found and found.read_bytes() == contents else None

            journal = wait_for(lambda: downloaded("*.trvj", kept), FINAL_TIMEOUT,
                               f"the journal to be downloaded with the page's {len(kept)} bytes")
            wanted = played_time_lapse(self.options.play, journal, downloads / "played.gif", [])
            driver.execute_script("document.getElementById('download-timelapse').click()")
            try:
                wait_for(lambda: downloaded(journal.stem + ".gif", wanted), FINAL_TIMEOUT,
                         f"the page's time-lapse to be trevola-play's {len(wanted)} bytes")
            except Failure:
                found = next(downloads.glob(journal.stem + ".gif"), None)
                keep = keep_for_a_look(journal, {"played.gif": wanted, "page.gif":
                                                 found.read_bytes() if found else b""})
                raise Failure("time-lapse: the downloaded GIF "
                              f"({shown_text(driver, 'timelapse-status')!r}) is not "
                              f"trevola-play's; both in {keep}") from None
            # The same session chosen in the History section: its own button makes the same GIF.
            for gif in downloads.glob(journal.stem + ".gif"):
                gif.unlink()
            choose_session(driver, journal.name)
            driver.execute_script("document.getElementById('history-timelapse').click()")
            wait_for(lambda: downloaded(journal.stem + ".gif", wanted), FINAL_TIMEOUT,
                     "the History section's time-lapse of the chosen session to be "
                     f"trevola-play's {len(wanted)} bytes "
                     f"({shown_text(driver, 'history-timelapse-status')!r})")
            options = ["--every", "100", "--scale", "2", "--fps", "25"]
            wanted = played_time_lapse(self.options.play, journal, downloads / "options.gif",
                                       options)
            made = page_time_lapse(driver, 100, 2, 25)
            if made != wanted:
                keep = keep_for_a_look(journal, {"played.gif": wanted, "page.gif": made})
                raise Failure(f"time-lapse with {' '.join(options)}: the page's GIF of "
                              f"{len(made)} bytes is not trevola-play's of {len(wanted)}; both "
                              f"in {keep}")
