#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing TREVOLA need,
# skipping what is there already.
#   tools/install-deps.sh            the window program, its tests and its Debian package
#   tools/install-deps.sh --web      the web page's build (emscripten)
#   tools/install-deps.sh --browser  the web page's build and its browser test
set -euo pipefail
case "${1:-}" in
  "") packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libgif-dev libgtest-dev googletest
                xvfb xauth xdotool x11-apps imagemagick clang-format
                ansilove clang libclang-rt-14-dev
                dpkg-dev file lintian desktop-file-utils man-db appstream shared-mime-info
                libglib2.0-bin fish python3-debian) ;;
  --web) packages=(emscripten node-acorn cmake ninja-build python3) ;;
  --browser) packages=(emscripten node-acorn cmake ninja-build python3
                       chromium chromium-driver python3-selenium) ;;
  *) echo "usage: tools/install-deps.sh [--web | --browser]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
