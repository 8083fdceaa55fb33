#!/usr/bin/env python3
"""Web page benchmark, in headless Chromium on a loopback server:

  size         trevola.js + trevola.wasm in bytes (goal: at most 1 MB), and gzipped;
  first frame  milliseconds from the start of the page's load to the first frame
               drawn on the screen canvas (median of several fresh loads; goal: at
               most 300 ms);
  idle CPU     after leaving the title with a key, the CPU time of the tab's renderer
               process, and of all of Chromium's processes, over 10 s on the editor
               screen, as % of one core (goal for the tab: at most 1 %);
  hidden CPU   the same with the screen saver running and the tab hidden behind
               another one (goal for the tab: at most 0.5 %).

Usage: bench/web_bench.py [SITE]   (default: build-web/site, made by ./web.sh build)
"""

import gzip
import os
import pathlib
import statistics
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "web"))
import browser_test  # noqa: E402  (the test's server, browser start and page helpers)

LOADS = 5
IDLE_SECONDS = 10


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
        with browser_test.browser(*browser_paths) as driver:
            browser_test.open_page(driver, url, browser_test.SEED)
            times.append(driver.execute_script("return Module.firstFrameMs"))
    return statistics.median(times), min(times), max(times)


def idle_cpu(browser_paths, url, hidden=False):
    with browser_test.browser(*browser_paths) as driver:
        browser_test.open_page(driver, url, browser_test.SEED)
        player = browser_test.Player(driver)
        player.line("key space")
        player.line("move 100 170")
        if hidden:
            player.line("key i")  # the screen saver
            driver.switch_to.new_window("tab")
        time.sleep(2)  # the editor screen is drawn
        processes = chromium_processes(profile_of(driver))
        renderers = [pid for pid, renderer in processes if renderer]
        if hidden:  # the blank tab's renderer is not the page's
            renderers = renderers[:1]
        before = {pid: cpu_ticks(pid) for pid, _ in processes}
        started = time.monotonic()
        time.sleep(IDLE_SECONDS)
        elapsed = time.monotonic() - started
        used = {pid: cpu_ticks(pid) - before[pid] for pid, _ in processes}
    tick = os.sysconf("SC_CLK_TCK")
    tab = sum(used[pid] for pid in renderers) / tick / elapsed * 100
    everything = sum(used.values()) / tick / elapsed * 100
    return tab, everything


def main():
    site = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build-web/site")
    paths = browser_test.find_browser()
    if paths is None or not (site / "trevola.wasm").exists():
        print("web bench: needs chromium, chromedriver, python3-selenium and ./web.sh build")
        return 1
    raw, packed = size_figures(site)
    print(f"size: {raw} bytes ({raw / 1e6:.2f} MB) for trevola.js + trevola.wasm, "
          f"{packed} bytes gzipped (goal: at most 1 MB)")
    with browser_test.serve(site) as url:
        median, low, high = first_frame_ms(paths, url)
        print(f"first frame: {median:.0f} ms from the start of the load "
              f"(median of {LOADS}, {low:.0f}..{high:.0f}; goal: at most 300 ms)")
        tab, everything = idle_cpu(paths, url)
        print(f"idle CPU: tab {tab:.2f} % of one core, all of Chromium {everything:.2f} % "
              f"over {IDLE_SECONDS} s on the editor screen (goal for the tab: at most 1 %)")
        tab, everything = idle_cpu(paths, url, hidden=True)
        print(f"hidden CPU: tab {tab:.2f} % of one core, all of Chromium {everything:.2f} % "
              f"over {IDLE_SECONDS} s, screen saver running in a hidden tab "
              f"(goal for the tab: at most 0.5 %)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
