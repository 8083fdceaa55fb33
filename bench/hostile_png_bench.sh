#!/usr/bin/env bash
# Hostile PNG benchmark: trevola-convert on PNG files made to cost memory or
# time: 44 bytes that claim a 2 GB sPLT, tEXt or zTXt chunk, a 1 MB file whose
# deflate stream goes on for a gigabyte past its one-pixel image, and a zTXt
# after the image that inflates to a gigabyte. Prints the wall time and the
# peak RSS of each run (goal: under 16 MB and 0.5 s each).
# Usage: hostile_png_bench.sh PATH-TO-TREVOLA-CONVERT
set -euo pipefail

convert=$(realpath "${1:?usage: hostile_png_bench.sh PATH-TO-TREVOLA-CONVERT}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import struct, sys, zlib
folder = sys.argv[1]
def chunk(name, data):
    return struct.pack('>I', len(data)) + name + data + struct.pack('>I', zlib.crc32(name + data))
start = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 8, 0, 0, 0, 0))
end = chunk(b'IEND', b'')
for name in (b'sPLT', b'tEXt', b'zTXt'):
    with open(f'{folder}/claim-{name.decode()}.png', 'wb') as f:
        f.write(start + struct.pack('>I', 0x7ffffff0) + name + b'abc')
stream = zlib.compressobj(9)
data = stream.compress(b'\x00\x80')
for _ in range(1000):
    data += stream.compress(bytes(1 << 20))
data += stream.flush()
with open(f'{folder}/trailing.png', 'wb') as f:
    f.write(start + chunk(b'IDAT', data) + end)
text = b'k\x00\x00' + zlib.compress(bytes(1 << 30), 9)
with open(f'{folder}/ztxt-after.png', 'wb') as f:
    f.write(start + chunk(b'IDAT', zlib.compress(b'\x00\x80')) + chunk(b'zTXt', text) + end)
PY

mkdir "$work/out"
for name in claim-sPLT claim-tEXt claim-zTXt trailing ztxt-after; do
  /usr/bin/time -f "$name.png ($(stat -c %s "$work/$name.png") bytes): %e s, peak RSS %M KB" \
    "$convert" --to trv -o "$work/out/" "$work/$name.png" 2>&1 >/dev/null |
    grep -v -e "^trevola-convert: " -e "^Command exited" || true
done
