#!/usr/bin/env python3
"""Serves the web page's folder on 127.0.0.1 until Ctrl+C: the files in it and
nothing else. A folder's address gives its index.html or 404, never a listing;
names starting with a dot are not served.

Usage: tools/serve_site.py SITE [PORT]   (default port 8000; 0 takes a free one
and prints it)
"""

import functools
import http.server
import pathlib
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".svg": "image/svg+xml"}

    def list_directory(self, path):
        self.send_error(404, "No such page")
        return None

    def send_head(self):
        parts = self.path.split("?", 1)[0].split("#", 1)[0].split("/")
        if any(part.startswith(".") and part not in ("", ".") for part in parts):
            self.send_error(404, "No such page")
            return None
        return super().send_head()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip())
    site = pathlib.Path(sys.argv[1]).resolve()
    if not (site / "index.html").is_file():
        sys.exit(f"serve_site.py: no index.html in {site}")
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    handler = functools.partial(SiteHandler, directory=str(site))
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"serving http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C ends)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
