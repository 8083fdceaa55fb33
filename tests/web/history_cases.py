#!/usr/bin/env python3
"""The page's History section: the kept sessions listed with their length of work and a mark
on a live one, a moment's screen on the slider as trevola-play --until gives it, the PNG of
that moment, carrying on from a moment before the last input, and Delete after asking."""

from page_helpers import *  # noqa: F401,F403  the shared helpers and constants

def history_canvas_rgb(driver):
    """The History section's screen canvas as RGB bytes."""
    return canvas_rgb(driver, "history-screen")


def refresh_history(driver):
    """Lists the kept sessions anew; resolves once the list is drawn."""
    driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        refreshHistory().then(() => done());""")


def history_entries(driver):
    """{name: (length of work text, live mark)} of the History section's list."""
    return driver.execute_script("""
        const entries = {};
        for (const button of document.querySelectorAll('.history-session')) {
          entries[button.dataset.name] = [button.querySelector('.work').textContent,
                                          button.querySelector('.live').textContent];
        }
        return entries;""")


def choose_session(driver, name):
    """Chooses a listed session (clicked from script: the browser's pointer moving over the
    panel would reach the program as mouse input) and waits until its frames are made."""
    refresh_history(driver)
    if name not in history_entries(driver):
        raise Failure(f"history: {name} is not listed, only {list(history_entries(driver))}")
    driver.execute_script(
        "document.querySelector(`.history-session[data-name='${arguments[0]}']`).click()", name)
    wait_for(lambda: driver.execute_script(
        "return pastSessions.chosen && pastSessions.chosen.name === arguments[0] && "
        "pastSessions.chosen.framesDone === true", name), FINAL_TIMEOUT,
             f"the frames of {name} to be made")
    return int(driver.execute_script("return pastSessions.chosen.lengthMs"))


def seek(driver, at):
    """Moves the slider to `at` ms as a user's drag does; the moment of the frame shown."""
    return driver.execute_script("""
        const slider = document.getElementById('history-slider');
        slider.value = String(arguments[0]);
        slider.dispatchEvent(new Event('input'));
        return pastSessions.chosen.shownAt;""", at)


def stored_session_bytes(driver, name):
    encoded = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        Module.trevolaJournal.readSession(arguments[0]).then(bytes => {
          let text = '';
          for (const b of bytes) text += String.fromCharCode(b);
          done(btoa(text));
        });""", name)
    return base64.b64decode(encoded)


def current_session_name(driver):
    return driver.execute_script("return Module.trevolaJournal.currentName()")


class HistoryCases:
    def until_screen(self, journal, at, directory):
        """The screen that trevola-play --journal J --until AT leaves, as RGB."""
        screen = directory / "until.raw"
        subprocess.run([self.options.play, "--journal", str(journal), "--until", str(at),
                        "--screen", str(screen), "--force"], check=True,
                       stdout=subprocess.DEVNULL)
        rgb = b"".join(self.palette[i] for i in screen.read_bytes())
        screen.unlink()
        return rgb

    def work_listed(self, journal, directory):
        """The length of work that `trevola --sessions` lists for the journal."""
        sessions = directory / "state" / "trevola" / "sessions"
        sessions.mkdir(parents=True)
        shutil.copy(journal, sessions / journal.name)
        trevola = pathlib.Path(self.options.play).parent / "trevola"
        listed = subprocess.run([trevola, "--sessions"], check=True, capture_output=True,
                                text=True, env={**os.environ,
                                                "XDG_STATE_HOME": str(directory / "state")})
        lines = [line for line in listed.stdout.splitlines() if journal.name in line]
        if len(lines) != 1:
            raise Failure(f"history: trevola --sessions lists {listed.stdout!r}")
        return lines[0].split()[3]

    @contextlib.contextmanager
    def made_session(self, script, reload):
        """A page on which the script was played and its journal stored whole, and then,
        with `reload`, reloaded, so that the session is kept and runs nowhere: the page, the
        session's name and its journal in a folder of the test's."""
        with tempfile.TemporaryDirectory() as directory:
            folder = pathlib.Path(directory)
            expected = self.expected_screen(script, folder)
            with self.played(script) as driver:
                self.wait_for_journal(driver, expected, script.name)
                name = current_session_name(driver)
                journal = folder / name
                journal.write_bytes(page_journal(driver)[0])
                if reload:
                    open_page(driver, self.url, SEED)
                yield driver, name, journal, folder

    def kept_session(self, script):
        return self.made_session(script, reload=True)

    def history_list_case(self, script):
        """A session made in the page is listed with the length of work trevola --sessions
        gives its journal, marked as running in this tab, and in another tab as running
        there; its small picture is drawn."""
        with self.made_session(script, reload=False) as (driver, name, journal, folder):
            work = self.work_listed(journal, folder)
            refresh_history(driver)
            listed = history_entries(driver).get(name)
            if listed != [f"{work} of work", "running in this tab"]:
                raise Failure(f"history list: {name} is listed as {listed}, not {work} of "
                              f"work, running in this tab")
            driver.switch_to.new_window("tab")
            open_page(driver, self.url, SEED)
            refresh_history(driver)
            listed = history_entries(driver).get(name)
            if listed != [f"{work} of work", "running in another tab"]:
                raise Failure(f"history list: a second tab lists {name} as {listed}")
            # The pictures are made once the list is on the screen.
            driver.execute_script("document.getElementById('history').scrollIntoView()")
            wait_for(lambda: driver.execute_script("""
                const canvas = document.querySelector(
                    `.history-session[data-name='${arguments[0]}'] canvas`);
                const data = canvas.getContext('2d').getImageData(0, 0, 80, 50).data;
                return data.some((value, i) => i % 4 !== 3 && value !== 0);""", name),
                     FINAL_TIMEOUT, "the session's small picture")

    def history_moment_case(self, script):
        """The slider at a moment shows the screen trevola-play --until gives for it, the
        program's own screen untouched; Download this picture saves that canvas as a PNG;
        Play and Pause."""
        with self.kept_session(script) as (driver, name, journal, folder):
            shown = canvas_rgb(driver)
            length = choose_session(driver, name)
            moments = sorted({int(length * share) // 250 * 250 for share in (0.2, 0.5, 0.8)})
            for at in moments:
                if seek(driver, at) != at:
                    raise Failure(f"history moment: the slider at {at} ms shows another frame")
                wanted = self.until_screen(journal, at, folder)
                wrong = differing_pixels(history_canvas_rgb(driver), wanted)
                if wrong:
                    raise Failure(f"history moment: at {at} ms {len(wrong)} of 64000 pixels "
                                  f"differ from trevola-play --until {at}")
            if canvas_rgb(driver) != shown:
                raise Failure("history moment: the program's own screen changed")
            downloads = folder / "downloads"
            downloads.mkdir()
            driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": str(downloads)})
            driver.execute_script("document.getElementById('history-picture').click()")
            stem = name.removesuffix(".trvj")
            at = moments[-1]
            saved = downloads / f"{stem}-at-{at // 60000}m{at // 1000 % 60:02d}.{at % 1000:03d}s.png"
            wait_for(lambda: saved.exists() and saved.stat().st_size > 0, FINAL_TIMEOUT,
                     f"the picture {saved.name}, of {[p.name for p in downloads.iterdir()]}")
            time.sleep(0.2)  # written whole
            width, height, rows = png_rgb(saved.read_bytes())
            if (width, height) != (320, 200) or b"".join(rows) != history_canvas_rgb(driver):
                raise Failure(f"history picture: the PNG ({width} x {height}) is not the canvas")
            self.check_playing(driver, length)

    def check_playing(self, driver, length):
        """Play at 64x from the start runs to the end and stops there; at 1x, Pause stops it
        at a moment on the way, which then stays."""
        def click_play(speed):
            driver.execute_script("""
                document.getElementById('history-speed').value = arguments[0];
                document.getElementById('history-play').click();""", str(speed))

        def playing_state():
            return driver.execute_script(
                "return [pastSessions.playing, pastSessions.moment, "
                "document.getElementById('history-play').textContent, "
                "pastSessions.moment === pastSessions.chosen.lengthMs]")

        seek(driver, 0)
        click_play(64)
        wait_for(lambda: playing_state()[::2] == [False, "Play"] and playing_state()[3],
                 FINAL_TIMEOUT,
                 f"playing at 64x to stop at the end, {length} ms")
        seek(driver, 0)
        click_play(1)
        if playing_state()[2] != "Pause":
            raise Failure(f"history playing: the button says {playing_state()[2]!r} while playing")
        time.sleep(0.6)
        driver.execute_script("document.getElementById('history-play').click()")
        stopped = playing_state()
        time.sleep(0.3)
        if stopped[0] or not 250 <= stopped[1] < length or playing_state() != stopped:
            raise Failure(f"history playing: paused at 1x the state is {stopped}, then "
                          f"{playing_state()}")

    def history_carry_on_case(self, script):
        """Carry on from here at a moment before the last input that changed the screen goes
        on live from that moment's screen, after a replay in slices; the old journal stays as
        it was."""
        with self.kept_session(script) as (driver, name, journal, folder):
            before = stored_session_bytes(driver, name)
            length = choose_session(driver, name)
            end = self.until_screen(journal, length, folder)
            at = length // 250 * 250
            while at > 0 and self.until_screen(journal, at, folder) == end:
                at -= 250
            wanted = self.until_screen(journal, at, folder)
            if at <= 0 or seek(driver, at) != at:
                raise Failure(f"history carry on: no moment before the last input ({at} ms)")
            previous = driver.execute_script(
                "document.getElementById('screen').getContext('2d').clearRect(0, 0, 320, 200);"
                "return Module.firstFrameMs")
            driver.execute_script("document.getElementById('history-carry-on').click()")
            wait_for(lambda: driver.execute_script("return Module.firstFrameMs") not in
                     (None, previous), PAGE_TIMEOUT, "the first frame after Carry on from here")
            self.compare_screen(driver, wanted, f"carried on at {at} ms, {script.name}")
            replay = driver.execute_script("return Module.trevolaReplay")
            if replay["endMs"] is None or replay["slices"] < 1:
                raise Failure(f"history carry on: the replay's slices are {replay}")
            if not driver.find_element("id", "replay-progress").get_attribute("hidden"):
                raise Failure("history carry on: the replay's progress is still shown")
            if stored_session_bytes(driver, name) != before:
                raise Failure("history carry on: the old journal changed")

    def history_delete_case(self, script):
        """Delete asks first: declined it keeps the session, accepted it removes it from the
        browser's storage and the list; a session running in a tab is not deleted."""
        with self.kept_session(script) as (driver, name, _, _):
            choose_session(driver, name)
            for answer in (False, True):
                answer_questions(driver, answer)
                driver.execute_script("document.getElementById('history-delete').click()")
                wait_for(lambda: driver.execute_script("return questions.length"), FINAL_TIMEOUT,
                         "Delete to ask")
                question = driver.execute_script("return questions[0]")
                if "Delete the session" not in question:
                    raise Failure(f"history delete: the question is {question!r}")
                kept = name in stored_sessions(driver)
                if not answer and not kept:
                    raise Failure("history delete: declined, the session was deleted")
            wait_for(lambda: name not in stored_sessions(driver) and
                     name not in history_entries(driver), FINAL_TIMEOUT,
                     "the session to be deleted and gone from the list")
            Player(driver).line("key space")
            wait_for(lambda: session_stored(driver), FINAL_TIMEOUT, "the new session stored")
            running = current_session_name(driver)
            choose_session(driver, running)
            answer_questions(driver, True)
            driver.execute_script("document.getElementById('history-delete').click()")
            wait_for(lambda: "running in a tab" in shown_text(driver, "history-status"),
                     FINAL_TIMEOUT, "the page to refuse deleting the running session")
            if driver.execute_script("return questions.length") or \
                    running not in stored_sessions(driver):
                raise Failure("history delete: the running session was deleted or asked for")

    def history_missing_case(self, site, script):
        """Without trevola-history.wasm the History section says it could not be loaded, and
        the program runs on: the script plays to trevola-play's screen."""
        with tempfile.TemporaryDirectory() as directory:
            expected = self.expected_screen(script, pathlib.Path(directory))
        with tempfile.TemporaryDirectory() as copy:
            broken = pathlib.Path(copy)
            for name in site.iterdir():
                if name.name != "trevola-history.wasm":
                    shutil.copy(name, broken / name.name)
            with serve(broken) as url, browser(*self.browser) as driver:
                open_page(driver, url, SEED)
                Player(driver).play(script)
                wait_for(lambda: "could not be loaded" in shown_text(driver, "history-status"),
                         FINAL_TIMEOUT, "the History section to say it could not be loaded")
                self.compare_screen(driver, expected, "without the History section's program")
