#!/usr/bin/env python3
"""The web page's server (tools/serve_site.py) serves the site folder and nothing
else: no listing of a folder, nothing of the build tree around it, no dot files.
With --site BUILT, also checks that a web build's site folder holds the page's
own files alone and serves them.

Usage: site_server_test.py [--site BUILD-WEB/site]
"""

import argparse
import pathlib
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

ROOT = pathlib.Path(__file__).resolve().parents[2]
PAGE_FILES = {"index.html", "page.js", "page.css", "history.js", "timelapse.js",
              "timelapse_worker.js", "favicon.svg", "manifest.webmanifest", "sw.js",
              "trevola.js", "trevola.wasm", "trevola-history.js", "trevola-history.wasm"}
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAILED: {what}")


def status_and_body(url):
    try:
        with urllib.request.urlopen(url, timeout=10) as answer:
            return answer.status, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()


class Server:
    def __init__(self, site):
        self.process = subprocess.Popen(
            [sys.executable, str(ROOT / "tools/serve_site.py"), str(site), "0"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()
        self.url = line.split()[1] if line.startswith("serving ") else None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)


def check_served(site, present, absent):
    with Server(site) as server:
        check(server.url is not None, f"the server started on {site}")
        if server.url is None:
            return
        status, body = status_and_body(server.url)
        check(status == 200 and body == (site / "index.html").read_bytes(),
              "/ gives index.html, not a listing")
        for name in present:
            status, _ = status_and_body(server.url + name)
            check(status == 200, f"{name} is served")
        for name in absent:
            status, body = status_and_body(server.url + name)
            check(status == 404, f"{name} is not served (status {status})")
            check(b"Directory listing" not in body, f"{name} lists no folder")


def fake_build_tree(top):
    """A build folder with its own files around a site folder with a subfolder."""
    build = top / "build-web"
    site = build / "site"
    (site / "sub").mkdir(parents=True)
    (site / "index.html").write_text("<title>page</title>")
    (site / "page.js").write_text("// page")
    (site / ".hidden").write_text("secret")
    for name in ("CMakeCache.txt", "build.ninja", ".ninja_log", "compile_commands.json"):
        (build / name).write_text("build tree")
    return site


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", type=pathlib.Path)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as top:
        site = fake_build_tree(pathlib.Path(top))
        check_served(site, ["page.js", "index.html"],
                     ["sub/", "sub", "CMakeCache.txt", "../CMakeCache.txt", "%2e%2e/build.ninja",
                      ".hidden", "../.ninja_log", "missing.js"])
    if options.site is not None:
        names = {path.name for path in options.site.iterdir()}
        check(names == PAGE_FILES, f"{options.site} holds the page's files alone: {sorted(names)}")
        check_served(options.site, sorted(PAGE_FILES),
                     ["CMakeCache.txt", "../CMakeCache.txt", "../build.ninja"])
    print("site server test: " + ("FAILED" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
