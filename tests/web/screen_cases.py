#!/usr/bin/env python3
"""The page's screens, saved TRV and controls against trevola-play's."""

from page_helpers import *  # noqa: F401,F403  the shared helpers and constants


class ScreenCases:
    def screen_case(self, script):
        with tempfile.TemporaryDirectory() as directory:
            expected = self.expected_screen(script, pathlib.Path(directory))
        with self.played(script) as driver:
            self.compare_screen(driver, expected, script.name)

    def trv_case(self, script):
        """The TRV saved in the page has trevola-play's bytes."""
        with tempfile.TemporaryDirectory() as directory:
            folder = pathlib.Path(directory)
            expected = self.expected_screen(script, folder)
            written = sorted(p for p in folder.iterdir() if p.suffix.upper() == ".TRV")
            if not written:
                raise Failure(f"{script.name}: trevola-play saved no TRV file")
            want = written[0]
            with self.played(script) as driver:
                self.compare_screen(driver, expected, script.name)
                got = wait_for(lambda: page_file(driver, want.name), FINAL_TIMEOUT,
                               f"{want.name} in the page's folder")
                if got != want.read_bytes():
                    raise Failure(f"{script.name}: the page's {want.name} ({len(got)} bytes) "
                                  f"differs from trevola-play's ({want.stat().st_size} bytes)")

    def page_case(self):
        """Sharp pixels without the host's cursor; Alt+Enter and the button toggle
        full screen; the pointer is on its own canvas; the browser does not act on
        the keys the program takes (Tab, Backspace, the F-keys); a click on a page
        control does not reach the program."""
        from selenium.webdriver.common.keys import Keys

        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            looks = driver.execute_script("""
                return ['screen', 'pointer'].map(id => {
                  const style = getComputedStyle(document.getElementById(id));
                  return [style.cursor, style.imageRendering];
                });""")
            if looks != [["none", "pixelated"]] * 2:
                raise Failure(f"page: cursor and pixel rendering over the canvases are {looks}")
            player = Player(driver)
            player.line("key space")
            # A click on a control of the side panel is the page's alone: the control has
            # the focus, and the program saw no press. In the editor a press at the screen's
            # edge nearest the control would load that window of the black Strip into the
            # Canvas; the pointer's moves do reach the program, and its frame in the
            # StripColumn follows them.
            sharp = driver.find_element("id", "sharp")
            before = editor_canvas(settled_canvas(driver, "the editor"))
            for _ in range(2):  # twice, to leave the pixels as they were
                sharp.click()
            focused = driver.execute_script("return document.activeElement.id")
            if focused != "sharp":
                raise Failure(f"page: after a click on a control the focus is on '{focused}'")
            wait_for(lambda: input_taken(driver), INPUT_TIMEOUT, "the program to take the clicks")
            if editor_canvas(settled_canvas(driver, "the editor after the clicks")) != before:
                raise Failure("page: a click on a control of the page reached the program")
            driver.execute_script("document.getElementById('stage').focus()")
            check_full_screen(driver)
            player.line("move 150 60")
            wait_for(lambda: pointer_pixels(driver) == POINTER_SEEN, FINAL_TIMEOUT,
                     "the pointer's tip, outline and fill on the pointer canvas")
            driver.execute_script("""
                window.keysSeen = [];
                addEventListener('keydown',
                                  e => keysSeen.push([e.key, e.defaultPrevented]));""")
            player.keys(Keys.BACKSPACE + Keys.F5 + Keys.TAB)
            seen = driver.execute_script("return keysSeen")
            if seen != [["Backspace", True], ["F5", True], ["Tab", True]]:
                raise Failure(f"page: the browser saw these keys and default actions: {seen}")
            if driver.execute_script("return document.activeElement.id") != "stage":
                raise Failure("page: Tab moved the focus off the screen")
