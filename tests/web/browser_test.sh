#!/usr/bin/env bash
# The browser test (browser.end_to_end): builds the web page with ./web.sh build
# and plays it in headless Chromium against trevola-play (browser_test.py).
# Exits 77, which CTest counts as skipped, when the web build or the browser
# is not installed (tools/install-deps.sh --browser installs both).
# Usage: browser_test.sh PATH-TO-TREVOLA-PLAY
set -euo pipefail
play=$(realpath "${1:?usage: browser_test.sh PATH-TO-TREVOLA-PLAY}")
root=$(cd "$(dirname "$0")/../.." && pwd)

for tool in em++ chromium chromedriver; do
  if ! command -v "$tool" >/dev/null; then
    echo "browser test: SKIPPED ($tool is not installed; tools/install-deps.sh --browser)"
    exit 77
  fi
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$root/web.sh" build >"$log" 2>&1; then
  cat "$log" >&2
  echo "browser test FAILED: ./web.sh build failed" >&2
  exit 1
fi

# The site folder holds the page's files alone, and its server shows nothing else.
if ! python3 "$root/tests/web/site_server_test.py" --site "$root/build-web/site"; then
  echo "browser test FAILED: the site folder or its server" >&2
  exit 1
fi

# Debian's python3 has Debian's Selenium.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$root/tests/web/browser_test.py" --site "$root/build-web/site" --play "$play" \
  --data "$root/tests/data"
