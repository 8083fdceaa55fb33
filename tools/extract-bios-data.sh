#!/usr/bin/env bash
# Regenerates data/cp437-8x8.bin, data/cp437-8x16.bin and data/vga-palette.bin from the VGA BIOS image
# of Debian's seabios package. The build itself uses only the committed files.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bios=${1:-/usr/share/seabios/vgabios-stdvga.bin}
[ -f "$bios" ] || { echo "missing $bios (apt-get install seabios)" >&2; exit 1; }
python3 - "$bios" "$here/data" <<'PY'
import sys
bios, out = sys.argv[1], sys.argv[2]
d = open(bios, 'rb').read()
# 8x8 font: glyph 0 is empty, glyph 1 is the smiling face 7E 81 A5 81 BD 99 81 7E.
font = d.find(bytes(8) + bytes.fromhex('7e81a581bd99817e'))
# 8x16 font: the same face two rows lower in 16.
font16 = d.find(bytes(16) + bytes.fromhex('00007e81a58181bd9981817e00000000'))
# 256-colour DAC table (6-bit values): the 16 EGA colours followed by the grey ramp.
pal = d.find(bytes.fromhex('00000000002a002a00002a2a2a0000') )
while pal != -1 and d[pal + 48:pal + 54] != bytes.fromhex('000000050505'):
    pal = d.find(bytes.fromhex('00000000002a002a00002a2a2a0000'), pal + 1)
if font < 0 or font16 < 0 or pal < 0:
    sys.exit('font or palette not found in ' + bios)
open(out + '/cp437-8x8.bin', 'wb').write(d[font:font + 2048])
open(out + '/cp437-8x16.bin', 'wb').write(d[font16:font16 + 4096])
open(out + '/vga-palette.bin', 'wb').write(d[pal:pal + 768])
print('font at', font, '8x16 font at', font16, 'palette at', pal)
PY
