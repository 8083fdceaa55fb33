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
journal in trevola-play, each to the same 64000 pixels; and checks two tabs
saving in turn, a store the browser refuses, a duplicate upload, Delete, Start
again after "q", damaged journals refused while the program runs on, a live
session not offered in another tab, pruning to the newest 20 sessions and the
live ones, the Session text without storage, the controls' size on a touch
screen, the keyboard after a resume and the click that gives it back, the
stacked layout of an upright tablet, the focus ring around a 4:3 screen area, a
phone that paints, pastes and saves a named file by touch alone, a hidden tab
and the failure pages.

Usage: browser_test.py --site BUILD-WEB/site --play TREVOLA-PLAY --data TESTS-DATA
Exit status 0 when all pass, 1 on a failure, 77 when it cannot run here.
"""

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
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve(site):
    handler = functools.partial(QuietHandler, directory=str(site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/index.html"
    finally:
        server.shutdown()
        server.server_close()


# --- the browser ---


@contextlib.contextmanager
def browser(chromium, chromedriver):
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


def canvas_rgb(driver):
    encoded = driver.execute_script("""
        const data = document.getElementById('screen').getContext('2d')
                         .getImageData(0, 0, 320, 200).data;
        let text = '';
        for (let i = 0; i < data.length; i += 4) {
          text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
        }
        return btoa(text);""")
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


# --- the cases ---


class Case:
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

    def upload_case(self):
        """Uploads and dropped files keep the DOS name rules, Download saves a file, the folder
        outlasts a reload, and the page tells when the program ended."""
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                const file = (name, text) => new File([text], name);
                upload([file('pic1.trv', 'TRV-1'), file('my pic.trv', 'x'),
                        file('toolongname.trv', 'x'), file('../escape.trv', 'x')]).then(done);""")
            driver.execute_script("""
                const files = new DataTransfer();
                files.items.add(new File(['dropped'], 'drop.trv'));
                document.getElementById('stage').dispatchEvent(
                    new DragEvent('drop', {dataTransfer: files, bubbles: true}));""")
            expected = ["drop.trv", "my pic.trv", "pic1.trv"]
            wait_for(lambda: len(page_file_names(driver)) == 3, FINAL_TIMEOUT, "the dropped file")
            if page_file_names(driver) != expected:
                raise Failure(f"upload: the folder holds {page_file_names(driver)}, "
                              f"not {expected}")
            check_download(driver, "pic1.trv", b"TRV-1")
            open_page(driver, self.url, SEED)  # an upload is stored before it is listed
            if page_file_names(driver) != expected or page_file(driver, "pic1.trv") != b"TRV-1":
                raise Failure(f"upload: after a reload the folder holds {page_file_names(driver)}")

    def save_in_page(self, driver, name):
        """The program saves its Strip as NAME.trv through its own dialog."""
        player = Player(driver)
        for text in ("key l", f"type {name}", "key enter", "wait 1500"):
            player.line(text)

    def two_tabs_case(self):
        """Two tabs save in turn; both files are there after a reload of either."""
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            Player(driver).line("key space")
            first = driver.current_window_handle
            driver.switch_to.new_window("tab")
            open_page(driver, self.url, SEED)
            Player(driver).line("key space")
            second = driver.current_window_handle
            driver.switch_to.window(first)
            self.save_in_page(driver, "aaa")
            driver.switch_to.window(second)
            self.save_in_page(driver, "bbb")
            wait_for(lambda: page_file_names(driver) == ["aaa.trv", "bbb.trv"], FINAL_TIMEOUT,
                     "the second tab's panel to list both files")
            driver.switch_to.window(first)
            wait_for(lambda: page_file_names(driver) == ["aaa.trv", "bbb.trv"], FINAL_TIMEOUT,
                     "the first tab's panel to list the other tab's file")
            open_page(driver, self.url, SEED)
            if page_file_names(driver) != ["aaa.trv", "bbb.trv"]:
                raise Failure(f"two tabs: after a reload the folder holds {page_file_names(driver)}")

    # How the test makes the browser refuse a store: as a browser over its quota
    # does (the transaction aborts with QuotaExceededError), and as a broken store.
    REFUSALS = {
        "full": """
            IDBObjectStore.prototype.put = function() {
              refusedStores += 1;
              Object.defineProperty(this.transaction, 'error', {
                value: new DOMException('the test fills the store', 'QuotaExceededError')});
              this.transaction.abort();
            };""",
        "broken": """
            IDBObjectStore.prototype.put = function() {
              refusedStores += 1;
              throw new DOMException('the test breaks the store', 'UnknownError');
            };""",
    }

    def blocked_store_case(self):
        """A store the browser refuses is the program's file error: no file, no success, and
        a full store says something other than a broken one."""
        prompts = {how: self.refused_store(refusal) for how, refusal in self.REFUSALS.items()}
        if prompts["full"] == prompts["broken"]:
            raise Failure("blocked store: a full store and a broken one give the same notice")

    def refused_store(self, refusal):
        """Saves lost.trv with stores refused as `refusal` says; the screen it leaves."""
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            player = Player(driver)
            player.line("key space")
            shown = canvas_rgb(driver)
            driver.execute_script("window.refusedStores = 0;" + refusal)
            player.line("key l")
            player.line("type lost")
            dialog = settled_canvas(driver, "the dialog")
            player.line("key enter")
            wait_for(lambda: driver.execute_script("return refusedStores > 0"), FINAL_TIMEOUT,
                     "the program to try to store lost.trv")
            answered = settled_canvas(driver, "the program's answer", unlike=dialog)
            if page_file_names(driver) or page_file(driver, "lost.trv") is not None:
                raise Failure("blocked store: the file is in the folder although it was not stored")
            if answered == shown:
                raise Failure("blocked store: the dialog closed as after a save")
            Player(driver).line("key esc")  # the program goes on
            open_page(driver, self.url, SEED)
            if page_file_names(driver):
                raise Failure(f"blocked store: after a reload the folder holds "
                              f"{page_file_names(driver)}")
            return answered

    def duplicate_and_delete_case(self):
        """An upload of a name DOS sees as a file there asks before replacing it, and the
        folder never holds both; Delete asks and removes the file for good."""
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            Player(driver).line("key space")
            self.save_in_page(driver, "full")
            wait_for(lambda: page_file_names(driver) == ["full.trv"], FINAL_TIMEOUT,
                     "full.trv to be saved and listed")
            saved = page_file(driver, "full.trv")
            answer_questions(driver, False)
            upload(driver, [("FULL.TRV", "upload")])
            if page_file_names(driver) != ["full.trv"] or page_file(driver, "full.trv") != saved:
                raise Failure(f"duplicate: refusing the replacement changed the folder to "
                              f"{page_file_names(driver)}")
            answer_questions(driver, True)
            upload(driver, [("FULL.TRV", "upload")])
            asked = driver.execute_script("return questions")
            if len(asked) != 1 or "full.trv" not in asked[0]:
                raise Failure(f"duplicate: the page asked {asked}")
            if page_file_names(driver) != ["full.trv"] or page_file(driver, "full.trv") != b"upload":
                raise Failure(f"duplicate: the folder holds {page_file_names(driver)}")
            answer_questions(driver, True)
            file_buttons(driver, "full.trv")[1].click()
            wait_for(lambda: page_file_names(driver) == [], FINAL_TIMEOUT, "Delete to remove it")
            open_page(driver, self.url, SEED)
            if page_file_names(driver):
                raise Failure(f"delete: after a reload the folder holds {page_file_names(driver)}")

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

    def failure_case(self, site):
        """Opened as a file, and with trevola.wasm missing or damaged, the page says what to do."""
        with browser(*self.browser) as driver:
            driver.get((site / "index.html").resolve().as_uri())
            text = wait_for(lambda: driver.find_element("id", "failure-text").text, PAGE_TIMEOUT,
                            "the failure text for a page opened as a file")
            if "Serve this folder" not in text:
                raise Failure(f"failure: opened as a file the page says {text!r}")
        for damage in (None, b"not a program"):
            with tempfile.TemporaryDirectory() as copy:
                broken = pathlib.Path(copy)
                for name in ("index.html", "page.js", "page.css", "trevola.js"):
                    shutil.copy(site / name, broken / name)
                if damage is not None:
                    (broken / "trevola.wasm").write_bytes(damage)
                with serve(broken) as url, browser(*self.browser) as driver:
                    driver.get(url)
                    text = wait_for(lambda: driver.find_element("id", "failure-text").text,
                                    PAGE_TIMEOUT, "the failure text for a broken trevola.wasm")
                    if "could not be loaded" not in text or "Reload" not in text:
                        raise Failure(f"failure: with trevola.wasm {damage} the page says {text!r}")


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
                ("failures in words: opened as a file, trevola.wasm missing or damaged",
                 lambda: case.failure_case(site))]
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
