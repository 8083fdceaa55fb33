#!/usr/bin/env python3
"""Web page benchmark, in headless Chromium on a loopback server:

  size         trevola.js + trevola.wasm in bytes (goal: at most 1 MB), and gzipped;
  first frame  milliseconds from the start of the page's load to the first frame
               drawn on the screen canvas (median of several fresh loads; goal: at
               most 300 ms); then the median of reloads in one browser with the
               folder empty and with 6 stored files of 8 MB;
  idle CPU     after leaving the title with a key, the CPU time of the tab's renderer
               process, and of all of Chromium's processes, over 10 s on the editor
               screen, as % of one core (goal for the tab: at most 0.7 %);
  saver CPU    the same with the screen saver running in the visible tab and left alone
               (measured from 12 s after the key that started it), beside the window
               program's screen saver under Xvfb in the same run (goal for the tab: at
               most 1.5 times the window's);
  hidden CPU   the same with the screen saver running and the tab hidden behind
               another one (goal for the tab: at most 0.5 %);
  resume       a 10-minute drawing session recorded by trevola-play (bench/drawing_script.sh),
               uploaded and resumed in the page: the replay's time, its slices and the
               longest of them, and the longest the tab went without running a timer of
               10 ms meanwhile (goal: the tab never stops answering for more than 100 ms);
  history      the same session's frames made in the History section: their time, slices
               and longest slice.

Usage: bench/web_bench.py [SITE [WINDOW-PROGRAM [TREVOLA-PLAY]]]   (defaults:
build-web/site, made by ./web.sh build, build/trevola and build/trevola-play; without the
window program its figure is left out)
"""

import gzip
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "web"))
import history_cases  # noqa: E402  (the History section's helpers)
import page_helpers as page  # noqa: E402  (the test's server, browser start and page helpers)

LOADS = 5
IDLE_SECONDS = 10
STORED_FILES = 6
STORED_BYTES = 8 * 1024 * 1024
RESUME_MINUTES = 10
BENCH = pathlib.Path(__file__).resolve().parent

# Runs a timer every 10 ms and keeps the longest gap between two of its runs.
WATCH_GAPS = """
    window.gaps = {last: performance.now(), longest: 0};
    setInterval(() => {
      const now = performance.now();
      gaps.longest = Math.max(gaps.longest, now - gaps.last);
      gaps.last = now;
    }, 10);"""


def size_figures(site):
    files = [site / "trevola.js", site / "trevola.wasm"]
    raw = sum(f.stat().st_size for f in files)
    packed = sum(len(gzip.compress(f.read_bytes(), 9)) for f in files)
    return raw, packed


def parent_and_command(pid):
    proc = pathlib.Path(f"/proc/{pid}")
    try:
        parent = int((proc / "stat").read_text().rsplit(")", 1)[1].split()[1])
        # Chromium rewrites its processes' arguments into one string.
        return parent, (proc / "cmdline").read_bytes().replace(b"\0", b" ")
    except OSError:
        return None, b""


def chromium_processes(profile_marker):
    """(pid, is_page_renderer) of the browser started with this profile and its
    descendants; the page's renderers are those that are not the browser's own UI."""
    table = {}
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            table[int(entry.name)] = parent_and_command(int(entry.name))
    family = {pid for pid, (_, command) in table.items()
              if profile_marker.encode() in command}
    grown = True
    while grown:
        children = {pid for pid, (parent, _) in table.items() if parent in family} - family
        family |= children
        grown = bool(children)
    def page_renderer(command):
        return b"--type=renderer" in command and b"--top-chrome-webui" not in command

    return [(pid, page_renderer(table[pid][1])) for pid in sorted(family)]


def cpu_ticks(pid):
    try:
        fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    except OSError:
        return 0
    return int(fields[11]) + int(fields[12])  # utime + stime


def profile_of(driver):
    # Every process of the browser carries its --user-data-dir on its command line.
    return driver.capabilities["chrome"]["userDataDir"]


def first_frame_ms(browser_paths, url):
    times = []
    for _ in range(LOADS):
        with page.browser(*browser_paths) as driver:
            page.open_page(driver, url, page.SEED)
            times.append(driver.execute_script("return Module.firstFrameMs"))
    return statistics.median(times), min(times), max(times)


def stored_first_frame_ms(browser_paths, url, files):
    """The median first frame of reloads in one browser whose folder holds `files`
    stored files of 8 MB."""
    times = []
    with page.browser(*browser_paths) as driver:
        page.open_page(driver, url, page.SEED)
        driver.set_script_timeout(300)
        for number in range(files):
            driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                const bytes = new Uint8Array(arguments[1]);
                crypto.getRandomValues(bytes.subarray(0, 65536));
                Module.trevolaFiles.add(arguments[0], bytes).then(done, done);""",
                f"big{number}.bin", STORED_BYTES)
        for _ in range(LOADS):
            page.open_page(driver, url, page.SEED)
            times.append(driver.execute_script("return Module.firstFrameMs"))
    return statistics.median(times)


def measure_cpu(processes, counted):
    """% of one core over IDLE_SECONDS: of the pids in `counted`, and of all `processes`."""
    before = {pid: cpu_ticks(pid) for pid in processes}
    started = time.monotonic()
    time.sleep(IDLE_SECONDS)
    elapsed = time.monotonic() - started
    used = {pid: cpu_ticks(pid) - before[pid] for pid in processes}
    tick = os.sysconf("SC_CLK_TCK")
    return (sum(used[pid] for pid in counted) / tick / elapsed * 100,
            sum(used.values()) / tick / elapsed * 100)


def window_saver_cpu(program):
    """The window program's screen saver under Xvfb, as the window benchmarks run it."""
    if program is None or not all(shutil.which(tool) for tool in ("Xvfb", "xdotool")):
        return None
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        display_file = open(work / "display", "w")
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(display_file.fileno()), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                                pass_fds=[display_file.fileno()], stderr=subprocess.DEVNULL)
        app = None
        try:
            page.wait_for(lambda: (work / "display").read_text().strip(), 10, "Xvfb")
            env = {**os.environ, "DISPLAY": ":" + (work / "display").read_text().strip(),
                   "TREVOLA_JOURNAL_DIR": str(work / "journals")}
            (work / "run").mkdir()
            app = subprocess.Popen([str(pathlib.Path(program).resolve())], cwd=work / "run", env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

            def window():
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                        "^TREVOLA( - .*)?$"], env=env, capture_output=True,
                                       text=True).stdout.split()
                return found[0] if found else None

            shown = page.wait_for(window, 10, "the window")
            time.sleep(0.5)
            for key in ("space", "i"):
                subprocess.run(["xdotool", "key", "--window", shown, key], env=env)
                time.sleep(1)
            return measure_cpu([app.pid], [app.pid])[0]
        finally:
            if app:
                app.kill()
                app.wait()
            xvfb.terminate()
            xvfb.wait()
            display_file.close()


def idle_cpu(browser_paths, url, hidden=False, saver=False):
    with page.browser(*browser_paths) as driver:
        page.open_page(driver, url, page.SEED)
        player = page.Player(driver)
        player.line("key space")
        player.line("move 100 170")
        if hidden or saver:
            player.line("key i")  # the screen saver
        if hidden:
            driver.switch_to.new_window("tab")
        # The editor screen is drawn; a screen saver is left alone for longer than
        # the page counts an animation as watched (10 s after the last input), as
        # when it starts by itself after a minute without input.
        time.sleep(12 if saver else 2)
        processes = chromium_processes(profile_of(driver))
        renderers = [pid for pid, renderer in processes if renderer]
        if hidden:  # the blank tab's renderer is not the page's
            renderers = renderers[:1]
        return measure_cpu([pid for pid, _ in processes], renderers)


def recorded_session(play, directory):
    script = directory / "drawing.play"
    script.write_text(subprocess.run([BENCH / "drawing_script.sh", str(RESUME_MINUTES)],
                                     check=True, capture_output=True, text=True).stdout)
    journal = directory / "session.trvj"
    subprocess.run([play, "--seed", "3600", "--dir", str(directory), "--record", str(journal),
                    str(script)], check=True, stdout=subprocess.DEVNULL)
    return journal.read_bytes()


def sliced_replays(browser_paths, url, play):
    """The resume of a recorded session in the page, then its frames in the History
    section: (replay figures, longest gap of the timer in ms, frames' replay figures)."""
    with tempfile.TemporaryDirectory() as directory:
        journal = recorded_session(play, pathlib.Path(directory))
    with page.browser(*browser_paths) as driver:
        page.open_page(driver, url, page.SEED)
        # The History section's program is loaded after the first frame; its load is not
        # the resume's.
        page.wait_for(lambda: driver.execute_script("return pastSessions.program !== null"),
                              page.PAGE_TIMEOUT, "the History section's program")
        asked = driver.execute_script(
            "Module.firstFrameMs = undefined;" + WATCH_GAPS + "return performance.now();")
        page.upload_bytes(driver, "session.trvj", journal)
        page.wait_for(lambda: driver.execute_script("return Module.firstFrameMs"),
                              page.PAGE_TIMEOUT, "the resumed session's first frame")
        resume = driver.execute_script("return Module.trevolaReplay")
        resume["firstFrameMs"] = driver.execute_script("return Module.firstFrameMs") - asked
        gap = driver.execute_script("return gaps.longest")
        page.Player(driver).line("key space")  # the resumed session is stored
        page.wait_for(lambda: page.session_stored(driver),
                              page.FINAL_TIMEOUT, "the resumed session stored")
        name = driver.execute_script("return Module.trevolaJournal.currentName()")
        history_cases.choose_session(driver, name)
        frames = driver.execute_script("return pastSessions.chosen.replay")
    return resume, gap, frames


def replay_text(replay):
    took = replay["endMs"] - replay["startMs"]
    return (f"{took:.0f} ms in {replay['slices']} slices, the longest "
            f"{replay['longestSliceMs']:.1f} ms")


def main():
    site = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build-web/site")
    window_program = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else "build/trevola")
    paths = page.find_browser()
    play = pathlib.Path(sys.argv[3] if len(sys.argv) > 3 else "build/trevola-play").resolve()
    if paths is None or not (site / "trevola.wasm").exists():
        print("web bench: needs chromium, chromedriver, python3-selenium and ./web.sh build")
        return 1
    raw, packed = size_figures(site)
    print(f"size: {raw} bytes ({raw / 1e6:.2f} MB) for trevola.js + trevola.wasm, "
          f"{packed} bytes gzipped (goal: at most 1 MB)")
    with page.serve(site) as url:
        median, low, high = first_frame_ms(paths, url)
        print(f"first frame: {median:.0f} ms from the start of the load "
              f"(median of {LOADS}, {low:.0f}..{high:.0f}; goal: at most 300 ms)")
        for files in (0, STORED_FILES):
            print(f"first frame, {files} stored files of 8 MB: "
                  f"{stored_first_frame_ms(paths, url, files):.0f} ms (median of {LOADS} reloads)")
        tab, everything = idle_cpu(paths, url)
        print(f"idle CPU: tab {tab:.2f} % of one core, all of Chromium {everything:.2f} % "
              f"over {IDLE_SECONDS} s on the editor screen (goal for the tab: at most 0.7 %)")
        tab, everything = idle_cpu(paths, url, saver=True)
        window = window_saver_cpu(window_program if window_program.exists() else None)
        beside = "no window program" if window is None else f"the window's {window:.2f} %"
        print(f"saver CPU: tab {tab:.2f} % of one core, all of Chromium {everything:.2f} % "
              f"over {IDLE_SECONDS} s, screen saver in the visible tab; {beside} "
              f"(goal for the tab: at most 1.5 times the window's)")
        tab, everything = idle_cpu(paths, url, hidden=True)
        print(f"hidden CPU: tab {tab:.2f} % of one core, all of Chromium {everything:.2f} % "
              f"over {IDLE_SECONDS} s, screen saver running in a hidden tab "
              f"(goal for the tab: at most 0.5 %)")
        resume, gap, frames = sliced_replays(paths, url, play)
        print(f"resume: a {RESUME_MINUTES}-minute drawing session replayed in "
              f"{replay_text(resume)}, its first frame {resume['firstFrameMs']:.0f} ms after "
              f"the upload; the tab's 10 ms timer waited at most {gap:.0f} ms meanwhile "
              f"(goal: at most 100 ms)")
        print(f"history: the frames of that session made in {replay_text(frames)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
