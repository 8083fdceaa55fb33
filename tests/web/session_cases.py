#!/usr/bin/env python3
"""The page's session journal: resumes, start again, journals shared with trevola-play,
kept, live and pruned sessions, damaged journals."""

from page_helpers import *  # noqa: F401,F403  the shared helpers and constants


class SessionCases:
    def restart_case(self, script):
        """After q the page offers Start again and Resume with the host's cursor, and the program starts
        again without a reload: the script plays to trevola-play's screen once more."""
        with tempfile.TemporaryDirectory() as directory:
            expected = self.expected_screen(script, pathlib.Path(directory))
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            player = Player(driver)
            player.line("key space")
            player.line("key q")
            wait_for(lambda: driver.find_element("id", "ended").is_displayed(), FINAL_TIMEOUT,
                     "the page shown after q")
            cursor = driver.execute_script(
                "return getComputedStyle(document.getElementById('ended')).cursor")
            if cursor == "none" or not driver.find_element("id", "resume").is_displayed():
                raise Failure(f"restart: the cursor is {cursor}, or Resume is not offered")
            driver.execute_script("window.loadedAt = performance.timeOrigin")
            driver.find_element("id", "start-again").click()
            wait_for(lambda: driver.execute_script("return Module.firstFrameMs"), PAGE_TIMEOUT,
                     "the first frame after Start again")
            if driver.execute_script("return window.loadedAt") is None:
                raise Failure("restart: the page was reloaded")
            Player(driver).play(script)
            self.compare_screen(driver, expected, "restart, " + script.name)

    def resume_after_quit_case(self, script):
        """After q, Resume where you left off rebuilds the screen pixel for pixel, and
        resumes again after a second q."""
        with tempfile.TemporaryDirectory() as directory:
            expected = self.expected_screen(script, pathlib.Path(directory))
        with self.played(script) as driver:
            self.compare_screen(driver, expected, "before q, " + script.name)
            for turn in ("first", "second"):
                Player(driver).line("key q")
                wait_for(lambda: driver.find_element("id", "ended").is_displayed(),
                         FINAL_TIMEOUT, "the page shown after q")
                click_resume(driver, "resume")
                self.compare_screen(driver, expected, f"{turn} resume after q, {script.name}")

    def resume_after_reload_case(self, script):
        """After a reload the page offers the last session; resumed, it has the screen
        the script left."""
        with tempfile.TemporaryDirectory() as directory:
            expected = self.expected_screen(script, pathlib.Path(directory))
        with self.played(script) as driver:
            self.compare_screen(driver, expected, script.name)
            self.wait_for_journal(driver, expected, script.name)
            open_page(driver, self.url, SEED)
            click_resume(driver, "resume-last")
            self.compare_screen(driver, expected, "resume after a reload, " + script.name)

    def desktop_journal_case(self, script):
        """A journal that trevola-play recorded, uploaded to the page, resumes there to the
        screen that trevola-play --journal replays."""
        with tempfile.TemporaryDirectory() as directory:
            folder = pathlib.Path(directory)
            journal = folder / "desktop.trvj"
            subprocess.run([self.options.play, "--seed", str(SEED), "--dir", str(folder),
                            "--record", str(journal), str(script)], check=True,
                           stdout=subprocess.DEVNULL)
            expected = replayed_screen(self.options.play, self.palette, journal, folder)
            with browser(*self.browser) as driver:
                open_page(driver, self.url, SEED)
                driver.execute_script("Module.firstFrameMs = undefined")
                upload_bytes(driver, journal.name, journal.read_bytes())
                wait_for(lambda: driver.execute_script("return Module.firstFrameMs"),
                         PAGE_TIMEOUT, "the first frame of the uploaded journal")
                self.compare_screen(driver, expected, "desktop journal, " + script.name)
                if page_file_names(driver):
                    raise Failure(f"desktop journal: the upload went into the folder: "
                                  f"{page_file_names(driver)}")

    def page_journal_case(self, script):
        """The journal downloaded from the page replays in trevola-play to the page's screen."""
        with tempfile.TemporaryDirectory() as directory:
            expected = self.expected_screen(script, pathlib.Path(directory))
        with self.played(script) as driver, tempfile.TemporaryDirectory() as directory:
            self.compare_screen(driver, expected, script.name)
            self.wait_for_journal(driver, expected, script.name)
            shown = canvas_rgb(driver)
            downloads = pathlib.Path(directory)
            driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": directory})
            # Clicked from script: the browser's pointer moving onto the button would reach
            # the program as mouse input, to be journalled after the screen was taken.
            driver.execute_script("document.getElementById('download-journal').click()")
            kept, _ = page_journal(driver)

            def downloaded():
                # The browser may show the file under its name before it has written it all.
                found = next(downloads.glob("*.trvj"), None)
                return found if found and found.read_bytes() == kept else None

            journal = wait_for(downloaded, FINAL_TIMEOUT,
                               f"the journal to be downloaded with the page's {len(kept)} bytes")
            replayed = replayed_screen(self.options.play, self.palette, journal, downloads)
            wrong = differing_pixels(replayed, shown)
            if wrong:
                keep = pathlib.Path(tempfile.mkdtemp(prefix="trevola-web-"))
                write_ppm(keep / "page.ppm", shown)
                write_ppm(keep / "replayed.ppm", replayed)
                shutil.copy(journal, keep / journal.name)
                raise Failure(f"page journal: trevola-play's replay differs from the page's "
                              f"screen in {len(wrong)} of 64000 pixels; pictures and the "
                              f"journal in {keep}")

    def kept_session_case(self, script):
        """Reloads without input store no session: the painted one is offered after each of
        21 of them, and resumes to its screen."""
        with tempfile.TemporaryDirectory() as directory:
            expected = self.expected_screen(script, pathlib.Path(directory))
        with self.played(script) as driver:
            self.compare_screen(driver, expected, script.name)
            self.wait_for_journal(driver, expected, script.name)
            for reload in range(1, 22):
                open_page(driver, self.url, SEED)
                if not last_session_offered(driver):
                    raise Failure(f"kept session: after {reload} reloads the painted session "
                                  f"is not offered")
            click_resume(driver, "resume-last")
            self.compare_screen(driver, expected, "resume after 21 reloads, " + script.name)

    def untouched_resume_case(self, script):
        """A resume makes its own journal only once it takes input: resumed and left
        alone, then reloaded, it leaves the stored sessions as they were and the same
        session offered. The page words the resume as the window does, and the first
        input stores the new session beside the old one."""
        with tempfile.TemporaryDirectory() as directory:
            expected = self.expected_screen(script, pathlib.Path(directory))
        with self.played(script) as driver:
            self.wait_for_journal(driver, expected, script.name)
            before = stored_sessions(driver)
            for turn in ("first", "second"):
                open_page(driver, self.url, SEED)
                offered = driver.execute_script("return Module.trevolaLastSession.name")
                if offered != before[-1] or stored_sessions(driver) != before:
                    raise Failure(f"untouched resume: before the {turn} resume the page offers "
                                  f"{offered} and stores {stored_sessions(driver)}, not "
                                  f"{before[-1]} of {before}")
                click_resume(driver, "resume-last")
                said = shown_text(driver, "journal-status")
                if not said.startswith("Resumed 0 min ") or "events) in" not in said:
                    raise Failure(f"untouched resume: after the resume the page says {said!r}")
                self.compare_screen(driver, expected, f"{turn} untouched resume, {script.name}")
                if driver.execute_script("return Module.trevolaJournal.current") is not None:
                    raise Failure("untouched resume: a journal was made before any input")
            Player(driver).line("key space")
            wait_for(lambda: session_stored(driver), FINAL_TIMEOUT, "the resumed session stored")
            stored = stored_sessions(driver)
            if len(stored) != len(before) + 1 or stored[:-1] != before:
                raise Failure(f"untouched resume: after an input the page stores {stored}, "
                              f"not {before} and one more")


    def damaged_upload_case(self, script):
        """A damaged journal, uploaded, is refused with its reason while the program runs
        on: the screen stays, and the rest of the script plays to trevola-play's screen."""
        with tempfile.TemporaryDirectory() as directory:
            folder = pathlib.Path(directory)
            expected = self.expected_screen(script, folder)
            first, rest = split_script(script, folder)
            journal = folder / "good.trvj"
            subprocess.run([self.options.play, "--seed", str(SEED), "--dir", str(folder),
                            "--record", str(journal), str(first)], check=True,
                           stdout=subprocess.DEVNULL)
            with browser(*self.browser) as driver:
                open_page(driver, self.url, SEED)
                Player(driver).play(first)
                shown = canvas_rgb(driver)
                for name, data, reason in damaged_journals(journal.read_bytes()):
                    upload_bytes(driver, name, data)
                    said = shown_text(driver, "journal-status")
                    if name not in said or reason not in said:
                        raise Failure(f"damaged upload: for {name} the page says {said!r}")
                    if canvas_rgb(driver) != shown or driver.execute_script(
                            "return Module.trevolaLeaveFor || Module.trevolaExitCode"):
                        raise Failure(f"damaged upload: {name} ended the running program")
                if page_file_names(driver):
                    raise Failure(f"damaged upload: the folder holds {page_file_names(driver)}")
                Player(driver).play(rest)
                self.compare_screen(driver, expected, "after damaged uploads, " + script.name)

    def live_session_case(self, script):
        """A session live in one tab is not offered in another; once it ended it is, and
        resumes there to its screen; a tab that offered it before refuses to resume it
        while the other tab resumes it, and runs on."""
        with tempfile.TemporaryDirectory() as directory:
            expected = self.expected_screen(script, pathlib.Path(directory))
        with self.played(script) as driver:
            self.wait_for_journal(driver, expected, script.name)
            first = driver.current_window_handle
            driver.switch_to.new_window("tab")
            open_page(driver, self.url, SEED)
            if last_session_offered(driver):
                raise Failure("live session: a second tab offers the first tab's live session")
            second = driver.current_window_handle
            driver.switch_to.window(first)
            Player(driver).line("key q")
            wait_for(lambda: driver.find_element("id", "ended").is_displayed(), FINAL_TIMEOUT,
                     "the page shown after q")
            open_page(driver, self.url, SEED)
            driver.switch_to.window(second)
            open_page(driver, self.url, SEED)
            if not last_session_offered(driver):
                raise Failure("live session: the session that ended in the first tab is not "
                              "offered in the second")
            click_resume(driver, "resume-last")
            self.compare_screen(driver, expected, "resumed in the second tab, " + script.name)
            driver.switch_to.window(first)
            shown = canvas_rgb(driver)
            driver.find_element("id", "resume-last").click()
            wait_for(lambda: "another tab" in shown_text(driver, "journal-status"), FINAL_TIMEOUT,
                     "the first tab to say the session runs in another tab")
            if canvas_rgb(driver) != shown or driver.execute_script(
                    "return Module.trevolaLeaveFor || Module.trevolaExitCode"):
                raise Failure("live session: the first tab resumed the second tab's session")

    def pruned_sessions_case(self, script):
        """The newest 20 sessions with work are kept, and those live in a tab besides: 21
        sessions in a second tab delete the older ones, not the session the first tab
        resumes nor the one it runs."""
        with self.resumed_after_reload(script) as (driver, _):
            Player(driver).line("key space")
            wait_for(lambda: session_stored(driver), FINAL_TIMEOUT, "the resumed session stored")
            live = driver.execute_script(
                "const j = Module.trevolaJournal; return [j.resumed, j.currentName()]")
            driver.switch_to.new_window("tab")
            made = []
            for _ in range(21):
                open_page(driver, self.url, SEED)
                Player(driver).line("key space")
                wait_for(lambda: session_stored(driver), FINAL_TIMEOUT, "a session stored")
                made.append(driver.execute_script("return Module.trevolaJournal.currentName()"))
            stored = stored_sessions(driver)
            if stored != sorted(live + made[1:]):
                raise Failure(f"pruned sessions: the first tab's {live} and the second tab's "
                              f"{made} left {stored}")

    def refused_storage_case(self):
        """Without the browser's storage the Session text says the journal is not kept."""
        for what, before_load, after_load in (("no IndexedDB", NO_INDEXED_DB, None),
                                              ("a full quota", None, FULL_QUOTA)):
            with browser(*self.browser) as driver:
                if before_load:
                    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                           {"source": before_load})
                open_page(driver, self.url, SEED)
                if after_load:
                    driver.execute_script(after_load)
                Player(driver).line("key space")
                wait_for(lambda: "not let the page keep the session journal" in shown_text(
                    driver, "journal-hint"), FINAL_TIMEOUT,
                         f"{what}: the Session text to say the journal is not kept")
                if "Every session is recorded" in shown_text(driver, "journal-hint"):
                    raise Failure(f"refused storage, {what}: the Session text still promises "
                                  f"every session")
