#!/usr/bin/env python3
"""What the browser test's cases share: the browser and the page served, the players of
play scripts as real keys, clicks and touches, the looks at the page's canvas, folder and
journal, and the base of the cases (a page played, its screen compared with trevola-play's)."""

import argparse
import base64
import contextlib
import functools
import http.server
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zlib


SKIP = 77
SEED = 40000
SCREEN_WIDTH, SCREEN_HEIGHT = 320, 200
BROWSER_WINDOW = (1200, 820)
# Every wait below is for a condition; the bounds only end a wait that would
# never succeed, and are generous because a loaded two-core machine (the whole
# suite in parallel) runs the page many times slower than an idle one.
PAGE_TIMEOUT = 120  # seconds for the page to show its first frame
INPUT_TIMEOUT = 60  # seconds for the program to take one step's input
FINAL_TIMEOUT = 60  # seconds for the page to reach a state it is asked for
SETTLE = 0.05  # seconds after each input step before looking at the page
POLL = 0.05  # seconds between two looks at a condition


class Failure(Exception):
    pass


def find_browser():
    chromium = shutil.which(os.environ.get("TREVOLA_CHROMIUM", "chromium"))
    driver = shutil.which(os.environ.get("TREVOLA_CHROMEDRIVER", "chromedriver"))
    try:
        import selenium  # noqa: F401
    except ImportError:
        return None
    return (chromium, driver) if chromium and driver else None


# --- the page's server, on a free loopback port, for as long as the test runs ---


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve(site, again=None):
    """Serves `site` on a free port, or on the port of the address `again` gave before."""
    port = 0 if again is None else int(again.split(":")[2].split("/")[0])
    handler = functools.partial(QuietHandler, directory=str(site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/index.html"
    finally:
        server.shutdown()
        server.server_close()


# --- the browser ---


@contextlib.contextmanager
def browser(chromium, chromedriver, javascript=True):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    profile = tempfile.mkdtemp(prefix="trevola-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={profile}",
                 "--window-size=%d,%d" % BROWSER_WINDOW):
        options.add_argument(flag)
    if not javascript:
        options.add_experimental_option(
            "prefs", {"profile.managed_default_content_settings.javascript": 2})
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
    driver = webdriver.Chrome(service=Service(chromedriver), options=options)
    try:
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def wait_for(predicate, timeout, what, poll=POLL):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(poll)
    raise Failure(f"timed out after {timeout} s waiting for {what}")


def open_page(driver, url, seed):
    driver.get(f"{url}?seed={seed}")
    wait_for(lambda: driver.execute_script("return window.Module && Module.firstFrameMs"),
             PAGE_TIMEOUT, "the first frame")
    wait_for(lambda: driver.execute_script("return document.activeElement.id === 'stage'"),
             FINAL_TIMEOUT, "the stage to have focus")
    # The first frame does not wait for the folder's files; they follow at once.
    wait_for(lambda: driver.execute_script("return Module.trevolaFiles.restored"),
             FINAL_TIMEOUT, "the stored files to be read")


def input_taken(driver):
    """Whether the program has taken all input so far (keys out of its buffer)."""
    state = driver.execute_script("return Module.trevolaInput || null")
    return state is None or (state["keysWaiting"] == 0 and state["eventsQueued"] == 0)


# --- a play script as keys and clicks ---


def selenium_key(name):
    from selenium.webdriver.common.keys import Keys

    named = {"space": " ", "enter": Keys.ENTER, "esc": Keys.ESCAPE, "tab": Keys.TAB,
             "backspace": Keys.BACKSPACE, "up": Keys.ARROW_UP, "down": Keys.ARROW_DOWN,
             "left": Keys.ARROW_LEFT, "right": Keys.ARROW_RIGHT, "home": Keys.HOME,
             "end": Keys.END, "pgup": Keys.PAGE_UP, "pgdn": Keys.PAGE_DOWN,
             "ins": Keys.INSERT, "del": Keys.DELETE}
    named.update({f"f{n}": getattr(Keys, f"F{n}") for n in range(1, 13)})
    if len(name) == 1:
        return name
    if name not in named:
        raise Failure(f"the browser test cannot press '{name}'")
    return named[name]


class Player:
    """Sends a script's lines to the page as the browser's own input events."""

    BUTTONS = {"left": (0,), "right": (2,), "both": (0, 2)}

    def __init__(self, driver):
        self.driver = driver
        self.pressed = []

    def viewport_point(self, x, y):
        """The centre of screen pixel (x, y) where the page shows the screen now: read at
        each move, as the page places the screen again after a resize or full screen."""
        left, top, width, height = self.driver.execute_script(
            "const r = document.getElementById('screen').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")
        return (int(left + (x + 0.5) * width / SCREEN_WIDTH),
                int(top + (y + 0.5) * height / SCREEN_HEIGHT))

    def pointer_actions(self):
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        from selenium.webdriver.common.actions.pointer_input import PointerInput
        from selenium.webdriver.common.actions import interaction

        builder = ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_MOUSE,
                                                                "mouse"))
        return builder

    def move(self, x, y):
        builder = self.pointer_actions()
        builder.pointer_action.move_to_location(*self.viewport_point(x, y))
        builder.perform()

    def press(self, which):
        builder = self.pointer_actions()
        for button in self.BUTTONS[which]:
            builder.pointer_action.pointer_down(button=button)
            self.pressed.append(button)
        builder.perform()

    def release(self):
        builder = self.pointer_actions()
        for button in self.pressed:
            builder.pointer_action.pointer_up(button=button)
        self.pressed = []
        builder.perform()

    def keys(self, text):
        from selenium.webdriver.common.action_chains import ActionChains

        ActionChains(self.driver).send_keys(text).perform()

    def line(self, text):
        words = text.split()
        verb = words[0]
        if verb == "key":
            self.keys(selenium_key(words[1]))
        elif verb == "type":
            self.keys(text.split(None, 1)[1])
        elif verb == "move":
            self.move(int(words[1]), int(words[2]))
        elif verb == "press":
            self.press(words[1])
        elif verb == "release":
            self.release()
        elif verb == "click":
            self.move(int(words[2]), int(words[3]))
            self.press(words[1])
            self.release()
        elif verb == "wait":
            time.sleep(int(words[1]) / 1000)
            return
        else:
            raise Failure(f"the browser test cannot play '{text}'")
        time.sleep(SETTLE)
        wait_for(lambda: input_taken(self.driver), INPUT_TIMEOUT, f"the program to take '{text}'")

    def play(self, script):
        for text in script.read_text().splitlines():
            if text.strip() and not text.lstrip().startswith("#"):
                self.line(text)
        time.sleep(0.1)  # as trevola-play runs on after the last line


# --- screens and files to compare ---


class TouchPlayer(Player):
    """Plays a script as a phone user does, on a page with touch emulated: presses and
    drags as touches, the named keys on the page's touch keys and characters through its
    text field. A right click is a long press, and every second one a tap with Right
    button on; a move with nothing pressed goes nowhere, as a finger cannot hover."""

    ROW = {"space": "Space", "enter": "Enter", "esc": "Esc", "tab": "Tab"}

    def __init__(self, driver):
        super().__init__(driver)
        self.at = (0, 0)
        self.right_clicks = 0

    def touch(self, kind, point=None):
        points = [] if kind == "touchEnd" else [{"x": point[0], "y": point[1]}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": kind, "touchPoints": points})

    def row_key(self, label):
        self.driver.find_element(
            "xpath", f"//div[@class='key-row']/button[normalize-space()='{label}']").click()

    def move(self, x, y):
        self.at = self.viewport_point(x, y)
        if self.pressed:
            self.touch("touchMove", self.at)

    def press(self, which):
        if which == "left":
            self.touch("touchStart", self.at)
            self.pressed = ["left"]
            return
        self.right_clicks += 1
        toggled = self.right_clicks % 2 == 0
        if toggled:
            self.row_key("Right button")
        self.touch("touchStart", self.at)
        time.sleep(0.05 if toggled else 0.8)  # a long press is half a second
        self.pressed = ["right", toggled]

    def release(self):
        self.touch("touchEnd")
        if self.pressed[-1] is True:
            self.row_key("Right button")
        self.pressed = []

    def line(self, text):
        words = text.split()
        if words[0] == "key" and words[1] in self.ROW:
            self.row_key(self.ROW[words[1]])
        elif words[0] in ("key", "type"):
            self.driver.find_element("id", "type-field").send_keys(text.split(None, 1)[1])
        else:
            super().line(text)
            return
        time.sleep(SETTLE)
        wait_for(lambda: input_taken(self.driver), INPUT_TIMEOUT, f"the program to take '{text}'")


def palette_rgb():
    """The default palette as the canvas shows it: six-bit values widened to eight."""
    six = (pathlib.Path(__file__).resolve().parents[2] / "data" / "vga-palette.bin").read_bytes()
    return [bytes((c << 2 | c >> 4) for c in six[i * 3:i * 3 + 3]) for i in range(256)]


def play_headless(play, script, seed, directory):
    screen = directory / "screen.raw"
    subprocess.run([play, "--seed", str(seed), "--dir", str(directory), "--screen", str(screen),
                    str(script)], check=True, stdout=subprocess.DEVNULL)
    indices = screen.read_bytes()
    screen.unlink()
    return indices


def canvas_rgb(driver, canvas="screen"):
    encoded = driver.execute_script("""
        const data = document.getElementById(arguments[0]).getContext('2d')
                         .getImageData(0, 0, 320, 200).data;
        let text = '';
        for (let i = 0; i < data.length; i += 4) {
          text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
        }
        return btoa(text);""", canvas)
    return base64.b64decode(encoded)


def settled_canvas(driver, what, unlike=None, still=1.0):
    """The screen canvas once it has stayed the same for `still` seconds (and differs
    from `unlike`): the program waits for input there."""
    seen = {"rgb": None, "since": 0.0}

    def settled():
        rgb = canvas_rgb(driver)
        if rgb != seen["rgb"] or rgb == unlike:
            seen.update(rgb=rgb, since=time.monotonic())
            return None
        return rgb if time.monotonic() - seen["since"] >= still else None

    return wait_for(settled, FINAL_TIMEOUT, f"{what} to stay on the screen")


def editor_canvas(rgb):
    """The editor's Canvas (x 0..239, y 0..149) of an RGB screen."""
    return b"".join(rgb[3 * SCREEN_WIDTH * y:3 * (SCREEN_WIDTH * y + 240)] for y in range(150))


def differing_pixels(rgb, expected):
    return [i // 3 for i in range(0, len(expected), 3) if rgb[i:i + 3] != expected[i:i + 3]]


def write_ppm(path, rgb):
    path.write_bytes(b"P6 %d %d 255\n" % (SCREEN_WIDTH, SCREEN_HEIGHT) + rgb)


def page_file(driver, name):
    encoded = driver.execute_script("""
        const path = '/trevola/' + arguments[0];
        const FS = Module.FS;
        if (!FS.analyzePath(path).exists) return null;
        const bytes = FS.readFile(path);
        let text = '';
        for (const b of bytes) text += String.fromCharCode(b);
        return btoa(text);""", name)
    return None if encoded is None else base64.b64decode(encoded)


# The pointer canvas at the tip (outline), inside the arrow (fill) and away
# from it (transparent), for the pointer at screen pixel (150, 60).
POINTER_SEEN = [[0, 0, 0, 255], [255, 255, 255, 255], [0, 0, 0, 0]]


def pointer_pixels(driver):
    return driver.execute_script("""
        const context = document.getElementById('pointer').getContext('2d');
        return [[150, 60], [151, 62], [10, 10]].map(
            ([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data));""")


def full_screen_state(driver):
    """Which element is full screen, and the screen canvas's shown size."""
    return driver.execute_script("""
        const shown = document.getElementById('screen').getBoundingClientRect();
        return [document.fullscreenElement ? document.fullscreenElement.id : null,
                shown.width, shown.height];""")


def screen_placed(driver):
    """Whether the back-end has placed the screen for the stage's present size: the canvas
    is where the back-end maps the pointer from (Module.trevolaShown) and centred in the
    stage. Entering or leaving full screen resizes the stage some time after the change
    is reported, and the page then places the screen again."""
    return driver.execute_script("""
        const shown = Module.trevolaShown;
        const stage = document.getElementById('stage').getBoundingClientRect();
        const screen = document.getElementById('screen').getBoundingClientRect();
        if (!shown) return false;
        const near = (a, b) => Math.abs(a - b) <= 1;
        return near(screen.left, shown.x) && near(screen.top, shown.y) &&
               near(screen.width, shown.width) && near(screen.height, shown.height) &&
               near(stage.left + stage.width / 2, shown.x + shown.width / 2) &&
               near(stage.top + stage.height / 2, shown.y + shown.height / 2);""")


def check_full_screen(driver):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    def alt_enter():
        ActionChains(driver).key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(Keys.ALT).perform()

    def button():
        driver.find_element("id", "full-screen").click()

    for action, want in ((alt_enter, "stage"), (alt_enter, None), (button, "stage")):
        action()

        def reached():
            state = full_screen_state(driver)
            return state if state[0] == want and screen_placed(driver) else None

        _, width, height = wait_for(reached, FINAL_TIMEOUT,
                                    f"the full-screen element {want} and the screen placed in it")
        if abs(width * 3 - height * 4) > 4:
            raise Failure(f"page: the screen is shown {width} x {height}, not 4:3")


def check_download(driver, name, contents):
    """The file list's Download button saves the file's bytes under its name."""
    with tempfile.TemporaryDirectory() as downloads:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": downloads})
        file_buttons(driver, name)[0].click()
        saved = pathlib.Path(downloads) / name
        wait_for(lambda: saved.exists() and saved.read_bytes() == contents, FINAL_TIMEOUT,
                 f"{name} to be downloaded with its bytes")


def page_file_names(driver):
    """The names in the file panel."""
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#files td.name'), td => td.textContent)")


def upload(driver, files):
    """Uploads [(name, text)] through the page, accepting each question to replace."""
    driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        upload(arguments[0].map(([name, text]) => new File([text], name))).then(done);""", files)


def file_buttons(driver, name):
    """The Download and Delete buttons of a file in the panel."""
    rows = [r for r in driver.find_elements("css selector", "#files tr.file")
            if r.find_element("css selector", "td.name").text == name]
    if not rows:
        raise Failure(f"files: {name} is not in the file panel")
    return rows[0].find_elements("xpath", "following-sibling::tr[1]//button")


def answer_questions(driver, answer):
    """Replaces window.confirm: records each question and gives `answer`."""
    driver.execute_script("""
        window.questions = [];
        window.confirm = text => { questions.push(text); return arguments[0]; };""", answer)


def upload_bytes(driver, name, data):
    """Uploads one file of any bytes through the page."""
    driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const bytes = Uint8Array.from(atob(arguments[1]), c => c.charCodeAt(0));
        upload([new File([bytes], arguments[0])]).then(done);""",
                                name, base64.b64encode(data).decode())


def click_resume(driver, button_id):
    """Clicks a Resume button and waits for the resumed program's first frame, a new one;
    the screen canvas is cleared first, so only the resumed program can draw what is
    compared."""
    wait_for(lambda: driver.find_element("id", button_id).is_displayed(), FINAL_TIMEOUT,
             f"the button {button_id}")
    before = driver.execute_script(
        "document.getElementById('screen').getContext('2d').clearRect(0, 0, 320, 200);"
        "return Module.firstFrameMs")
    driver.find_element("id", button_id).click()
    # The page may look at the other tabs first, so the old first frame stays a while.
    wait_for(lambda: driver.execute_script("return Module.firstFrameMs") not in (None, before),
             PAGE_TIMEOUT, f"the first frame after {button_id}")


def replayed_screen(play, palette, journal, directory):
    """The screen that trevola-play --journal leaves for a journal, as RGB."""
    screen = directory / "replayed.raw"
    subprocess.run([play, "--journal", str(journal), "--screen", str(screen)], check=True,
                   stdout=subprocess.DEVNULL)
    rgb = b"".join(palette[i] for i in screen.read_bytes())
    screen.unlink()
    return rgb


def page_journal(driver):
    """The page's journal of the running session so far, and whether the browser has
    committed all of it."""
    encoded, settled = driver.execute_script("""
        const journal = Module.trevolaJournal;
        const bytes = journal.currentBytes();
        let text = '';
        for (const b of bytes || []) text += String.fromCharCode(b);
        return [btoa(text), journal.pending === 0];""")
    return base64.b64decode(encoded), settled


def shown_text(driver, element_id):
    return driver.find_element("id", element_id).text


def last_session_offered(driver):
    return driver.find_element("id", "last-session").is_displayed()


def stored_sessions(driver):
    """The names of the sessions in the browser's storage, oldest first."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        Module.trevolaJournal.storedNames().then(done);""")


def session_stored(driver):
    """Whether the running session is in the browser's storage, pruning done."""
    return driver.execute_script(
        "const j = Module.trevolaJournal; return j.current.stored && j.pending === 0")


def split_script(script, directory):
    """The script cut after its first "release": the two halves as scripts of their own."""
    lines = script.read_text().splitlines()
    cut = lines.index("release") + 1
    halves = []
    for name, part in (("first.play", lines[:cut]), ("rest.play", lines[cut:])):
        (directory / name).write_text("\n".join(part) + "\n")
        halves.append(directory / name)
    return halves


def header_end(journal):
    """Where a journal's header ends, before its CRC-32: the magic, the format, the
    program's version (its length in one byte) and three 8-byte numbers."""
    return 11 + journal[10] + 24


def damaged_journals(journal):
    """[(file name, bytes, what the refusal says)]: files the page must refuse to resume."""
    end = header_end(journal)
    torn = bytearray(journal)
    torn[end - 1] ^= 0xFF  # the start time, under the header's CRC-32
    other = bytearray(journal[:end])
    other[end - 25] ^= 0x01  # the last character of the program's version
    other += zlib.crc32(other).to_bytes(4, "little") + journal[end + 4:]
    return [("notes.trvj", b"these are notes, not a journal", "not a TREVOLA session journal"),
            ("torn.trvj", bytes(torn), "header is damaged"),
            ("other.trvj", bytes(other), "written by TREVOLA")]


def small_or_touching_controls(driver):
    """The page's visible controls (buttons, the Help toggle, the Sharp pixels box with
    its label) smaller than 44 x 44 CSS px, and the pairs of them less than 4 px apart."""
    return driver.execute_script("""
        const controls = Array.from(
            document.querySelectorAll('button, summary, .controls label'))
            .filter(element => element.getClientRects().length > 0 &&
                               getComputedStyle(element).visibility !== 'hidden')
            .map(element => [element.id || element.textContent.trim(),
                             element.getBoundingClientRect()]);
        const small = controls.filter(([, r]) => r.width < 44 || r.height < 44)
            .map(([name, r]) => `${name} ${r.width}x${r.height}`);
        const near = (a, b) => a.left < b.right + 4 && b.left < a.right + 4 &&
                               a.top < b.bottom + 4 && b.top < a.bottom + 4;
        const touching = [];
        controls.forEach(([one, a], i) => controls.slice(i + 1).forEach(([other, b]) => {
            if (near(a, b)) touching.push(`${one} and ${other}`);
        }));
        return [small, touching];""")



def set_viewport(driver, width, height, mobile=False):
    """The page's viewport made exactly WIDTH x HEIGHT CSS px at one device pixel each."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})


def png_rgb(data):
    """An 8-bit RGB or RGBA PNG, not interlaced, as (width, height, rows of RGB bytes)."""
    width, height = int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
    depth, colour, interlace = data[24], data[25], data[28]
    if depth != 8 or colour not in (2, 6) or interlace:
        raise Failure(f"the browser's screenshot is a PNG this test cannot read ({depth}, {colour})")
    at, chunks = 8, b""
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        if data[at + 4:at + 8] == b"IDAT":
            chunks += data[at + 8:at + 8 + length]
        at += length + 12
    raw, step = zlib.decompress(chunks), 3 if colour == 2 else 4
    stride, rows, previous = width * step, [], bytearray(width * step)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))[2]
                line[i] = (line[i] + near) & 0xFF
        previous = line
        rows.append(bytes(b for i, b in enumerate(line) if i % step < 3))
    return width, height, rows


def indexed_png_rgb(data):
    """An 8-bit indexed-colour PNG, not interlaced, each row unfiltered, as (width,
    height, RGB bytes row by row)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("not a PNG")
    width, height = int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
    if data[24:29] != bytes([8, 3, 0, 0, 0]):
        raise Failure(f"not an 8-bit indexed-colour PNG: {list(data[24:29])}")
    at, palette, chunks = 8, b"", b""
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if zlib.crc32(kind + body) != int.from_bytes(data[at + 8 + length:at + 12 + length], "big"):
            raise Failure(f"the PNG's {kind} chunk has a wrong CRC")
        if kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            chunks += body
        at += length + 12
    raw, rgb = zlib.decompress(chunks), bytearray()
    for y in range(height):
        row = raw[y * (width + 1):(y + 1) * (width + 1)]
        if row[0] != 0:
            raise Failure(f"the PNG's row {y} is filtered ({row[0]})")
        for index in row[1:]:
            rgb += palette[index * 3:index * 3 + 3]
    return width, height, bytes(rgb)


def visible_panel_parts(driver):
    """The side panel's controls and lines a visitor sees, by id or text."""
    return driver.execute_script("""
        return Array.from(document.querySelectorAll(
                   '#side button, #side input, #side summary, #side .line, #side h2, #side table'))
            .filter(e => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden')
            .map(e => e.id || e.textContent.trim().slice(0, 30));""")


def shown_pixel(driver, x, y):
    """The RGB colour the browser shows at client point (x, y)."""
    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {
        "format": "png", "clip": {"x": x, "y": y, "width": 1, "height": 1, "scale": 1}})
    _, _, rows = png_rgb(base64.b64decode(shot["data"]))
    return tuple(rows[0][0:3])


def element_box(driver, element_id):
    return driver.execute_script(
        "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
        "return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, "
        "width: r.width, height: r.height};", element_id)


# The browser refusing the page its storage: IndexedDB gone before the page loads (as in
# some private windows), or every put refused from the first input on (a full quota).
NO_INDEXED_DB = """
    Object.defineProperty(window, 'indexedDB', {configurable: true, get() {
      throw new DOMException('the test refuses storage', 'SecurityError');
    }});"""
FULL_QUOTA = """
    IDBObjectStore.prototype.put = function() {
      throw new DOMException('the test fills the store', 'QuotaExceededError');
    };"""


def screen_text_probe(driver):
    """The screen canvas as RGB bytes, to compare with another moment's."""
    return canvas_rgb(driver)


# --- the base of the cases ---


class PageCase:
    def __init__(self, options, chromium, chromedriver, url):
        self.options = options
        self.browser = (chromium, chromedriver)
        self.url = url
        self.palette = palette_rgb()

    def expected_screen(self, script, directory):
        indices = play_headless(self.options.play, script, SEED, directory)
        return b"".join(self.palette[i] for i in indices)

    @contextlib.contextmanager
    def played(self, script):
        """A fresh page on which the script has been played."""
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            Player(driver).play(script)
            yield driver

    @contextlib.contextmanager
    def resumed_after_reload(self, script):
        """A fresh page on which the script was played and its journal committed, then
        reloaded and its last session resumed: the page, and the script's screen."""
        with tempfile.TemporaryDirectory() as directory:
            expected = self.expected_screen(script, pathlib.Path(directory))
        with self.played(script) as driver:
            self.wait_for_journal(driver, expected, script.name)
            open_page(driver, self.url, SEED)
            click_resume(driver, "resume-last")
            yield driver, expected

    def wait_for_journal(self, driver, expected, name):
        """Waits until the page's journal holds all the input that made `expected` and the
        browser has committed it: the journal, replayed by trevola-play, gives that screen.
        The page writes a block a quarter second of its own time after the input, so on a
        loaded machine that can be seconds later."""
        with tempfile.TemporaryDirectory() as directory:
            folder = pathlib.Path(directory)
            journal = folder / "page.trvj"

            def complete():
                data, settled = page_journal(driver)
                if not settled or not data:
                    return False
                journal.write_bytes(data)
                replayed = replayed_screen(self.options.play, self.palette, journal, folder)
                return replayed == expected

            wait_for(complete, FINAL_TIMEOUT, f"{name}: the page's journal to hold all the input",
                     poll=0.25)

    def compare_screen(self, driver, expected, name):
        try:
            wait_for(lambda: canvas_rgb(driver) == expected, FINAL_TIMEOUT, "the same screen")
        except Failure:
            rgb = canvas_rgb(driver)
            wrong = differing_pixels(rgb, expected)
            keep = pathlib.Path(tempfile.mkdtemp(prefix="trevola-web-"))
            write_ppm(keep / "page.ppm", rgb)
            write_ppm(keep / "expected.ppm", expected)
            first = ", ".join(f"({p % SCREEN_WIDTH},{p // SCREEN_WIDTH})" for p in wrong[:5])
            raise Failure(f"{name}: {len(wrong)} of 64000 pixels differ from trevola-play's "
                          f"screen, first at {first}; pictures in {keep}")
