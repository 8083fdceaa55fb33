#!/usr/bin/env bash
# The Debian package: builds it from the build folder with cpack (twice, to the
# same bytes), lists it, unpacks it into a temporary folder (it is never
# installed), runs the unpacked programs, and checks its man pages with man,
# its desktop entry with desktop-file-validate, its copyright file as DEP-5 and
# the whole package with lintian. lintian may report no error, and every
# warning it gives must be named in the README.
# Usage: package_test.sh BUILD-DIR README
set -euo pipefail

build=$(realpath "${1:?usage: package_test.sh BUILD-DIR README}")
readme=$(realpath "${2:?usage: package_test.sh BUILD-DIR README}")
source_dir=$(dirname "$readme")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package test FAILED: $*" >&2
  exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps man desktop-file-validate lintian appstreamcli \
  update-mime-database update-desktop-database gio; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

build_package() {
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
  local version arch
  version=$("$build/trevola-convert" --version | cut -d' ' -f2)
  arch=$(dpkg --print-architecture)
  deb=$work/out/trevola_${version}_${arch}.deb
  [ -f "$deb" ] || fail "no trevola_${version}_${arch}.deb; cpack made: $(ls "$work/out")"
  echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
}

# A second package of the same build is the same bytes, SOURCE_DATE_EPOCH set or not.
check_reproducible() {
  (unset SOURCE_DATE_EPOCH
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/again" >"$work/cpack.log" 2>&1) ||
    fail "cpack failed the second time: $(cat "$work/cpack.log")"
  cmp -s "$deb" "$work/again/$(basename "$deb")" ||
    fail "two packages of one build differ: $(cmp "$deb" "$work/again/$(basename "$deb")")"
}

check_fields() {
  local field
  for field in Maintainer Description; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the $field field is empty"
  done
  # dpkg-shlibdeps found the libraries the programs link.
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libsdl2 libpng; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
  done
}

check_listing() {
  dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/listing" || fail "dpkg-deb -c failed"
  local path size
  local expected=(usr/bin/trevola usr/bin/trevola-play usr/bin/trevola-convert
    usr/share/man/man1/trevola.1.gz usr/share/man/man1/trevola-play.1.gz
    usr/share/man/man1/trevola-convert.1.gz usr/share/applications/trevola.desktop
    usr/share/bash-completion/completions/trevola
    usr/share/applications/trevola-history.desktop
    usr/share/metainfo/org.example.trevola.metainfo.xml usr/share/mime/packages/trevola.xml
    usr/share/bash-completion/completions/trevola-play
    usr/share/bash-completion/completions/trevola-convert
    usr/share/fish/vendor_completions.d/trevola.fish
    usr/share/fish/vendor_completions.d/trevola-play.fish
    usr/share/fish/vendor_completions.d/trevola-convert.fish
    usr/share/fish/vendor_functions.d/__trevola_files.fish
    usr/share/zsh/vendor-completions/_trevola
    usr/share/doc/trevola/README.md usr/share/doc/trevola/copyright
    usr/share/doc/trevola/changelog.gz)
  for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/trevola.png")
  done
  for path in "${expected[@]}"; do
    grep -qx "./$path" "$work/listing" || fail "the package lacks /$path"
  done
}

check_unpacked_programs() {
  dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
  local bin=$work/root/usr/bin version
  version=$("$bin/trevola-convert" --version) || fail "trevola-convert --version failed"
  [ "$version" = "$("$build/trevola-convert" --version)" ] || fail "unpacked: '$version'"
  "$bin/trevola" --version >/dev/null || fail "trevola --version failed"
  mkdir "$work/run"
  printf 'key space\nclick left 188 180\n' |
    "$bin/trevola-play" --dir "$work/run" --screen "$work/run/shot.png" ||
    fail "the unpacked trevola-play failed"
  # The screen it wrote is a PNG that trevola-convert reads back.
  "$bin/trevola-convert" "$work/run/shot.png" -o "$work/run/shot.pix" ||
    fail "the unpacked trevola-convert could not read the screen trevola-play wrote"
  [ "$(stat -c %s "$work/run/shot.pix")" -eq 64000 ] || fail "shot.pix is not a screen"
}

check_manuals() {
  local page warnings pages=0
  for page in "$work"/root/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
      fail "man could not show $(basename "$page")"
    [ -z "$warnings" ] || fail "man warns about $(basename "$page"): $warnings"
    pages=$((pages + 1))
  done
  [ "$pages" -eq 3 ] || fail "$pages man pages, not 3"
}

# The README the man page names is the one installed, wherever that is: /usr in the package,
# the prefix given to cmake --install otherwise. It is the short one for users.
check_readme() {
  local readme_path=/usr/share/doc/trevola/README.md installed
  zcat "$work/root/usr/share/man/man1/trevola.1.gz" | grep -qF ".IR $readme_path ," ||
    fail "trevola.1 in the package does not name $readme_path"
  [ "$(stat -c %s "$work/root$readme_path")" -lt 4096 ] ||
    fail "$readme_path is $(stat -c %s "$work/root$readme_path") bytes, not the short README"
  cmp -s "$work/root$readme_path" "$source_dir/dist/README.user.md" ||
    fail "$readme_path is not dist/README.user.md"
  installed=$work/prefix
  cmake --install "$build" --prefix "$installed" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
  zcat "$installed/share/man/man1/trevola.1.gz" |
    grep -qF ".IR $installed/share/doc/trevola/README.md ," ||
    fail "trevola.1 installed into $installed does not name its README there"
  [ -f "$installed/share/doc/trevola/README.md" ] || fail "cmake --install put no README"
}

check_desktop_entry() {
  local said entry
  for entry in "$work"/root/usr/share/applications/*.desktop; do
    said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $said"
    [ -z "$said" ] || fail "desktop-file-validate: $said"
  done
}

# The software centre's entry is valid AppStream and names this version.
check_metainfo() {
  local metainfo=$work/root/usr/share/metainfo/org.example.trevola.metainfo.xml said
  said=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "appstreamcli: $said"
  grep -q "<release version=\"$("$build/trevola-convert" --version | cut -d' ' -f2)\"" "$metainfo" ||
    fail "the metainfo does not name this version as its release"
}

# Installed, the MIME types tell the program's files apart: a journal by its magic whatever
# its name, strips and screens by their names.
check_mime_types() {
  local share=$work/root/usr/share file expected
  update-mime-database "$share/mime" >/dev/null 2>&1 || fail "update-mime-database failed"
  mkdir -p "$work/files"
  printf 'TREVOLAJ\002' >"$work/files/session.trvj"
  cp "$work/files/session.trvj" "$work/files/renamed.bin"
  printf '\001' >"$work/files/art.trv"
  head -c 64000 /dev/zero >"$work/files/shot.pix"
  for file in session.trvj:application/x-trevola-journal renamed.bin:application/x-trevola-journal \
    art.trv:application/x-trevola-strips shot.pix:image/x-trevola-screen; do
    expected=${file#*:}
    said=$(XDG_DATA_HOME=$work/none XDG_DATA_DIRS=$share gio info -a standard::content-type \
      "$work/files/${file%%:*}" | awk '/content-type/ { print $2 }')
    [ "$said" = "$expected" ] || fail "${file%%:*} is '$said', not $expected"
  done
  grep -q "MimeType=application/x-trevola-journal;" "$share/applications/trevola-history.desktop" ||
    fail "no entry opens a journal"
  # The menu's entry opens strips and albums, given as the file to open.
  grep -qx "MimeType=application/x-trevola-strips;image/x-trevola-screen;" \
    "$share/applications/trevola.desktop" || fail "the menu's entry names no file types it opens"
  grep -qx "Exec=trevola --menu %f" "$share/applications/trevola.desktop" ||
    fail "the menu's entry is given no file"
  # And the desktop opens each kind with its entry ("Open with TREVOLA"), as it finds the program.
  update-desktop-database "$share/applications" || fail "update-desktop-database failed"
  for file in application/x-trevola-strips:trevola.desktop image/x-trevola-screen:trevola.desktop \
    application/x-trevola-journal:trevola-history.desktop; do
    said=$(PATH=$work/root/usr/bin:$PATH XDG_DATA_HOME=$work/none XDG_DATA_DIRS=$share \
      gio mime "${file%%:*}" | sed -n 1p)
    [ "$said" = "Default application for “${file%%:*}”: ${file#*:}" ] ||
      fail "${file%%:*} does not open with ${file#*:}: $said"
  done
}

# The copyright file is machine-readable (DEP-5), as Debian's python3-debian reads it.
check_copyright() {
  /usr/bin/python3 - "$work/root/usr/share/doc/trevola/copyright" >"$work/dep5.log" 2>&1 <<'PY' ||
import sys

import debian.copyright

with open(sys.argv[1], encoding="utf-8") as text:
    debian.copyright.Copyright(text, strict=True)
PY
    fail "the copyright file is not machine-readable: $(tail -n 1 "$work/dep5.log")"
}

check_lintian() {
  local status=0 tag
  lintian "$deb" >"$work/lintian" 2>"$work/lintian.err" || status=$?
  echo "lintian:"
  cat "$work/lintian"
  grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"
  [ "$status" -eq 0 ] || fail "lintian ended with status $status: $(cat "$work/lintian.err")"
  for tag in $(awk '/^W: / { print $3 }' "$work/lintian" | sort -u); do
    grep -qF -- "$tag" "$readme" || fail "the lintian warning $tag is not named in the README"
  done
}

build_package
check_reproducible
check_fields
check_listing
check_unpacked_programs
check_copyright
check_manuals
check_readme
check_desktop_entry
check_metainfo
check_mime_types
check_lintian
echo "package test passed"
