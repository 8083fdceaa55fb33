#!/usr/bin/env python3
"""Picture fitting benchmark: trevola-convert beside ImageMagick.

Fits ten pictures (ImageMagick's built-in images and a few made from them,
three with transparency, all composed over black first) to a strip of 80 x 200
in the 16 standard colours, by each --fit rule and each --dither setting, once
with trevola-convert and once with ImageMagick
(-resize ... -dither FloydSteinberg|None -remap palette.png, the same
placement), and prints the mean CIE76 colour difference of each against a
true-colour reference of the same fit: the picture resized in linear light by
ImageMagick's default filter, unquantised.

Lower is better. The last lines count the cases where trevola-convert is
closer, and the worst ratio of ours to ImageMagick's; the goal is closer in at
least 45 of the 60 cases and never more than 5 % further.

--seen compares both after a small blur in linear light ([1 2 1] across and
down), closer to what the eye takes from a dithered picture at a distance.
--reference srgb resizes the reference in sRGB values instead, as
ImageMagick does by default, to see how much the figures depend on it.

Usage: picture_bench.py [--seen] [--reference linear|srgb] PATH-TO-TREVOLA-CONVERT
Needs ImageMagick's convert.
"""
import argparse
import os
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 80, 200
# A strip pixel looks 6 / 5 as tall as it is wide.
TALL, WIDE = 6, 5

# The 16 standard colours of the default palette, as 8-bit sRGB.
PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170),
    (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
    (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
    (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]

# Name and ImageMagick input arguments; transparent ones go over black.
PICTURES = [
    ("rose", ["rose:"]),
    ("logo", ["logo:"]),
    ("wizard", ["wizard:"]),
    ("granite", ["granite:"]),
    ("netscape", ["netscape:"]),
    ("plasma", ["-seed", "7", "-size", "240x180", "plasma:fractal"]),
    ("gradient", ["-size", "200x300", "gradient:#ffd080-#203080"]),
    ("logo-alpha", ["logo:", "-fuzz", "8%", "-transparent", "white"]),
    ("wizard-alpha", ["wizard:", "-fuzz", "8%", "-transparent", "white"]),
    ("rose-vignette", ["rose:", "-alpha", "set", "-background", "none", "-vignette", "0x6"]),
]

FITS = ["stretch", "contain", "cover"]
DITHERS = [("none", "None"), ("floyd-steinberg", "FloydSteinberg")]


def run(args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, **kwargs).stdout


def fitted_length(numerator, denominator, limit):
    return min(max((numerator + denominator // 2) // denominator, 1), limit)


def geometry(w, h, fit):
    """(crop of the source or None, resized size) of a fit on the strip."""
    if fit == "stretch":
        return None, (WIDTH, HEIGHT)
    tall, wide = HEIGHT * TALL, WIDTH * WIDE
    wider = w * tall > h * wide
    if fit == "contain":
        if wider:
            return None, (WIDTH, fitted_length(wide * h, w * TALL, HEIGHT))
        return None, (fitted_length(tall * w, h * WIDE, WIDTH), HEIGHT)
    if wider:
        return (fitted_length(h * wide, tall, w), h), (WIDTH, HEIGHT)
    return (w, fitted_length(w * tall, wide, h)), (WIDTH, HEIGHT)


def placed(source, fit, resize):
    """ImageMagick arguments that place `source` by `fit` with the given resize steps."""
    w, h = (int(v) for v in run(["convert", source, "-format", "%w %h", "info:"]).split())
    crop, (cw, ch) = geometry(w, h, fit)
    args = ["convert", source]
    if crop:
        args += ["-gravity", "center", "-crop", f"{crop[0]}x{crop[1]}+0+0", "+repage"]
    args += resize(f"{cw}x{ch}!")
    args += ["-background", "black", "-gravity", "center", "-extent", f"{WIDTH}x{HEIGHT}"]
    return args


def rgb_pixels(args):
    data = run(args + ["-depth", "8", "rgb:-"])
    assert len(data) == WIDTH * HEIGHT * 3, len(data)
    return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]


def linear(v):
    v /= 255
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def lab_of_linear(r, g, b):
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = [t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116 for t in (x, y, z)]
    return 116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])


def seen(pixels):
    """Linear light, blurred by [1 2 1] across and down, edges repeated."""
    lin = [tuple(linear(c) for c in p) for p in pixels]

    def blur(values, step, count):
        out = []
        for i, v in enumerate(values):
            k = (i // step) % count
            a = values[i - step] if k > 0 else v
            b = values[i + step] if k < count - 1 else v
            out.append(tuple((x + 2 * y + z) / 4 for x, y, z in zip(a, v, b)))
        return out

    return blur(blur(lin, 1, WIDTH), WIDTH, HEIGHT)


def mean_delta_e(pixels, reference, blurred):
    if blurred:
        a, b = seen(pixels), seen(reference)
    else:
        a = [tuple(linear(c) for c in p) for p in pixels]
        b = [tuple(linear(c) for c in p) for p in reference]
    total = 0.0
    for p, q in zip(a, b):
        lp, lq = lab_of_linear(*p), lab_of_linear(*q)
        total += sum((s - t) ** 2 for s, t in zip(lp, lq)) ** 0.5
    return total / len(a)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("converter")
    parser.add_argument("--seen", action="store_true")
    parser.add_argument("--reference", choices=["linear", "srgb"], default="linear")
    options = parser.parse_args()
    converter = os.path.realpath(options.converter)
    work = tempfile.mkdtemp()
    palette = os.path.join(work, "palette.png")
    run(["convert"] + [f"xc:#{r:02x}{g:02x}{b:02x}" for r, g, b in PALETTE] +
        ["+append", palette])
    if options.reference == "linear":
        def reference_resize(size):
            return ["-colorspace", "RGB", "-resize", size, "-colorspace", "sRGB"]
    else:
        def reference_resize(size):
            return ["-resize", size]

    print(f"mean CIE76 ΔE against the true-colour reference ({options.reference} resize"
          f"{', seen through a blur' if options.seen else ''}); lower is better")
    print(f"{'picture':<14} {'fit':<8} {'dither':<16} {'ours':>7} {'IM':>7} {'ours/IM':>8}")
    closer, worst, cases = 0, 0.0, 0
    sums = {}
    for name, recipe in PICTURES:
        source = os.path.join(work, name + ".png")
        run(["convert"] + recipe + ["-background", "black", "-alpha", "remove", "-alpha", "off",
                                  "-strip", "PNG24:" + source])
        for fit in FITS:
            reference = rgb_pixels(placed(source, fit, reference_resize))
            for ours_dither, im_dither in DITHERS:
                out = os.path.join(work, f"{name}-{fit}-{ours_dither}.png")
                run([converter, source, "--fit", fit, "--dither", ours_dither, "-o", out,
                     "--force"])
                ours = rgb_pixels(["convert", out])
                theirs = rgb_pixels(placed(
                    source, fit,
                    lambda size: ["-resize", size, "-dither", im_dither, "-remap", palette]))
                e_ours = mean_delta_e(ours, reference, options.seen)
                e_im = mean_delta_e(theirs, reference, options.seen)
                ratio = e_ours / e_im if e_im else 1.0
                cases += 1
                closer += e_ours < e_im
                worst = max(worst, ratio)
                key = (fit, ours_dither)
                s = sums.setdefault(key, [0.0, 0.0])
                s[0] += e_ours
                s[1] += e_im
                print(f"{name:<14} {fit:<8} {ours_dither:<16} {e_ours:7.2f} {e_im:7.2f} "
                      f"{ratio:8.3f}", flush=True)
    print()
    print(f"{'mean of ' + str(len(PICTURES)) + ' pictures':<23} {'dither':<16} {'ours':>7} "
          f"{'IM':>7}")
    for (fit, dither), (ours, theirs) in sums.items():
        n = len(PICTURES)
        print(f"{fit:<23} {dither:<16} {ours / n:7.2f} {theirs / n:7.2f}")
    print()
    print(f"closer than ImageMagick in {closer} of {cases} cases (goal 45); worst ratio "
          f"{worst:.3f} (goal at most 1.050)")
    subprocess.run(["rm", "-rf", work], check=False)
    return 0 if closer >= 45 and worst <= 1.05 else 1


if __name__ == "__main__":
    sys.exit(main())
