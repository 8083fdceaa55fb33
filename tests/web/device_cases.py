#!/usr/bin/env python3
"""The page on every device: focus, touch, touch beside a mouse, portrait, the focus
ring, a phone saving, a hidden tab and the failure pages."""

from page_helpers import *  # noqa: F401,F403  the shared helpers and constants


class DeviceCases:
    def focus_case(self, script):
        """After "Resume the last session" the screen has the keyboard and a key reaches
        the program; with the keyboard moved away, the click on the picture that gives it
        back paints nothing, and the next click paints."""
        with self.resumed_after_reload(script) as (driver, expected):
            self.compare_screen(driver, expected, "focus, resumed, " + script.name)
            if driver.execute_script("return document.activeElement.id") != "stage":
                raise Failure("focus: after the resume the keyboard is not on the screen")
            Player(driver).line("key s")
            if driver.execute_script("return Module.trevolaJournal.current") is None:
                raise Failure("focus: a key after the resume did not reach the program")
            player = Player(driver)
            player.line("move 60 60")
            driver.execute_script("document.getElementById('full-screen').focus()")
            if driver.execute_script("return document.activeElement.id") == "stage":
                raise Failure("focus: the keyboard did not move to the panel")
            before = canvas_rgb(driver)
            player.line("click left 60 60")
            time.sleep(0.3)
            if driver.execute_script("return document.activeElement.id") != "stage":
                raise Failure("focus: the click on the picture did not give it the keyboard")
            if canvas_rgb(driver) != before:
                raise Failure("focus: the click that gave the keyboard back painted")
            player.line("click left 60 60")
            wait_for(lambda: canvas_rgb(driver) != before, FINAL_TIMEOUT,
                     "the click after it to paint")


    def touch_case(self):
        """On a touch screen every page control is at least 44 x 44 CSS px, with room
        between: while the program runs with a file listed and the help open, and on the
        page shown after q."""
        with browser(*self.browser) as driver:
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                   {"enabled": True, "maxTouchPoints": 1})
            open_page(driver, self.url, SEED)
            upload(driver, [("touch.txt", "a file for its buttons")])
            driver.execute_script("document.getElementById('help').open = true")
            for moment in ("while the program runs", "after q"):
                if moment == "after q":
                    driver.execute_script("stage().focus()")
                    Player(driver).line("key space")  # past the title
                    Player(driver).line("key q")
                    wait_for(lambda: driver.find_element("id", "ended").is_displayed(),
                             FINAL_TIMEOUT, "the page shown after q")
                small, touching = small_or_touching_controls(driver)
                if small or touching:
                    raise Failure(f"touch: {moment}, controls under 44 px: {small}; "
                                  f"touching: {touching}")

    def portrait_case(self):
        """An upright tablet (768 x 1024) stacks the panel under the screen, and the
        picture takes the width."""
        with browser(*self.browser) as driver:
            set_viewport(driver, 768, 1024)
            open_page(driver, self.url, SEED)
            wait_for(lambda: screen_placed(driver), FINAL_TIMEOUT, "the screen placed")
            screen, side = element_box(driver, "screen"), element_box(driver, "side")
            if screen["width"] < 760 or side["top"] < element_box(driver, "stage")["bottom"]:
                raise Failure(f"portrait: the picture is {screen['width']} px wide of 768 and "
                              f"the panel starts at {side['top']} px, beside the screen")

    def focus_ring_case(self):
        """The focus ring shows around a screen area of exactly 4:3 (the screen fills it),
        on all four sides, and goes when the keyboard is elsewhere."""
        for width, height in ((1238, 750), (1918, 1260)):
            with browser(*self.browser) as driver:
                set_viewport(driver, width, height)
                open_page(driver, self.url, SEED)
                wait_for(lambda: screen_placed(driver), FINAL_TIMEOUT, "the screen placed")
                stage = element_box(driver, "stage")
                if abs(stage["width"] * 3 - stage["height"] * 4) > 4:
                    raise Failure(f"focus ring: at {width} x {height} the screen area is "
                                  f"{stage['width']} x {stage['height']}, not 4:3")
                middle_x = (stage["left"] + stage["right"]) // 2
                middle_y = (stage["top"] + stage["bottom"]) // 2
                edges = [(stage["left"] + 1, middle_y), (stage["right"] - 2, middle_y),
                         (middle_x, stage["top"] + 1), (middle_x, stage["bottom"] - 2)]
                for focused in (True, False):
                    if not focused:
                        driver.execute_script("document.getElementById('full-screen').focus()")
                    seen = [shown_pixel(driver, x, y) for x, y in edges]
                    ring = [colour[2] > 200 and colour[0] < 150 for colour in seen]
                    if ring != [focused] * 4:
                        raise Failure(f"focus ring: at {width} x {height} with the keyboard "
                                      f"{'on' if focused else 'off'} the screen the stage's "
                                      f"edges show {seen}")

    def phone_save_case(self, script):
        """On a phone with touch alone, the script that paints, pastes the Canvas into the
        Strip with two right clicks (a long press, then Right button) and saves it by a
        name written in the text field leaves trevola-play's TRV; the page's journal holds
        that input and replays to the page's screen. The hint and the first line speak of touch,
        not of a keyboard or a click."""
        with tempfile.TemporaryDirectory() as directory:
            folder = pathlib.Path(directory)
            self.expected_screen(script, folder)
            want = next(p for p in folder.iterdir() if p.suffix.upper() == ".TRV")
            wanted = want.read_bytes()
        with browser(*self.browser) as driver:
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                   {"enabled": True, "maxTouchPoints": 1})
            set_viewport(driver, 390, 844, mobile=True)
            open_page(driver, self.url, SEED)
            for line in ("focus-hint", "about"):
                said = driver.find_element("id", line).get_attribute("textContent")
                if "keyboard" in said or "click" in said or "ouch" not in said:
                    raise Failure(f"phone: the {line} line on a touch screen says {said!r}")
            TouchPlayer(driver).play(script)
            got = wait_for(lambda: page_file(driver, want.name), FINAL_TIMEOUT,
                           f"{want.name} saved on the phone")
            if got != wanted:
                raise Failure(f"phone: the page's {want.name} ({len(got)} bytes) differs from "
                              f"trevola-play's ({len(wanted)} bytes)")
            shown = settled_canvas(driver, "the phone's last screen")
            self.wait_for_journal(driver, shown, "phone, " + script.name)

    def hidden_case(self):
        """A hidden tab presents nothing; shown again, it presents at once."""
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            driver.execute_script("""
                window.hiddenPresents = 0;
                window.shownPresents = 0;
                window.wasHidden = false;
                document.addEventListener('visibilitychange', () => {
                  if (document.visibilityState === 'hidden') wasHidden = true;
                });
                const context = document.getElementById('screen').getContext('2d');
                const put = context.putImageData.bind(context);
                context.putImageData = (...args) => {
                  if (document.visibilityState === 'hidden') hiddenPresents += 1;
                  else shownPresents += 1;
                  put(...args);
                };""")
            Player(driver).line("key space")
            Player(driver).line("key i")  # the screen saver draws all the time
            wait_for(lambda: driver.execute_script("return shownPresents > 2"), FINAL_TIMEOUT,
                     "the screen saver to present frames while the tab is shown")
            page = driver.current_window_handle
            driver.switch_to.new_window("tab")  # hides the first tab
            time.sleep(2)  # how long the hidden tab is watched, not a wait for the page
            driver.switch_to.window(page)
            hidden, was_hidden = driver.execute_script("return [hiddenPresents, wasHidden]")
            if not was_hidden:
                raise Failure("hidden: the browser never hid the first tab")
            if hidden != 0:
                raise Failure(f"hidden: the hidden tab presented {hidden} frames in 2 s")
            before = driver.execute_script("return shownPresents")
            wait_for(lambda: driver.execute_script("return shownPresents") > before,
                     FINAL_TIMEOUT, "the tab shown again to present")

    def touch_and_mouse_case(self):
        """A touch screen with a mouse beside it (any pointer coarse, the main one fine) has
        the type field and the key row, and the first line still speaks of a key."""
        with browser(*self.browser) as driver:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
                const answers = {'(pointer: coarse)': false, '(any-pointer: coarse)': true,
                                 '(any-pointer: fine)': true, '(pointer: fine)': true};
                const plain = window.matchMedia.bind(window);
                window.matchMedia = query => query in answers ?
                    {matches: answers[query], media: query, addEventListener() {},
                     removeEventListener() {}} : plain(query);"""})
            open_page(driver, self.url, SEED)
            if not driver.find_element("id", "type-field").is_displayed():
                raise Failure("touch and mouse: no type field")
            if not driver.find_element("css selector", ".key-row button").is_displayed():
                raise Failure("touch and mouse: no key row")
            if "key" not in shown_text(driver, "about"):
                raise Failure(f"touch and mouse: the first line says {shown_text(driver, 'about')!r}")

    def check_failure_page(self, driver, what):
        """The failure is told on the screen, and the panel shows its title alone."""
        shown = visible_panel_parts(driver)
        if shown:
            raise Failure(f"failure: {what}, the panel still shows {shown}")

    def failure_case(self, site):
        """Opened as a file, with trevola.wasm missing or damaged, and without JavaScript,
        the page says what to do in a visitor's words, and the panel hides its controls."""
        with browser(*self.browser) as driver:
            driver.get((site / "index.html").resolve().as_uri())
            text = wait_for(lambda: driver.find_element("id", "failure-text").text, PAGE_TIMEOUT,
                            "the failure text for a page opened as a file")
            if "web address" not in text:
                raise Failure(f"failure: opened as a file the page says {text!r}")
            self.check_failure_page(driver, "opened as a file")
        with serve(site) as url, browser(*self.browser, javascript=False) as driver:
            driver.get(url)
            text = driver.find_element("css selector", "noscript .overlay").text
            if "Allow JavaScript" not in text:
                raise Failure(f"failure: without JavaScript the page says {text!r}")
            self.check_failure_page(driver, "without JavaScript")
        for damage in (None, b"not a program"):
            with tempfile.TemporaryDirectory() as copy:
                broken = pathlib.Path(copy)
                for name in ("index.html", "page.js", "page.css", "timelapse.js", "trevola.js"):
                    shutil.copy(site / name, broken / name)
                if damage is not None:
                    (broken / "trevola.wasm").write_bytes(damage)
                with serve(broken) as url, browser(*self.browser) as driver:
                    driver.get(url)
                    text = wait_for(lambda: driver.find_element("id", "failure-text").text,
                                    PAGE_TIMEOUT, "the failure text for a broken trevola.wasm")
                    if "could not be loaded" not in text or "Reload" not in text or \
                            "build" in text:
                        raise Failure(f"failure: with trevola.wasm {damage} the page says {text!r}")
                    self.check_failure_page(driver, f"with trevola.wasm {damage}")
