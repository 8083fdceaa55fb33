#!/usr/bin/env bash
# Builds TREVOLA's web page into build-web/site/ (index.html, trevola.js,
# trevola.wasm and the page's files, nothing else) and serves that folder alone
# on http://127.0.0.1:8000/, without listings; the rest of build-web/ is the
# build tree and is never served.
#   ./web.sh          install what is missing, build, serve
#   ./web.sh build    build only
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-serve}
case "$mode" in
  serve | build) ;;
  *) echo "usage: ./web.sh [build]" >&2; exit 2 ;;
esac

tools/install-deps.sh --web

# Debian's emscripten runs on Debian's python3 and, when it optimises, needs
# Debian's acorn for node.
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build build-web -j "$(nproc)"
echo "web.sh: the page is in build-web/site/ (host that folder)"

if [ "$mode" = serve ]; then
  echo "web.sh: serving build-web/site/ on http://127.0.0.1:8000/ (Ctrl+C ends)"
  exec /usr/bin/python3 tools/serve_site.py build-web/site 8000
fi
