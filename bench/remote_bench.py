# SPDX-License-Identifier: GPL-2.0-or-later
# remote_bench.py WINDOW X Y W H POINTS: watches a rectangle of an X window (DISPLAY) and prints
# "SECONDS KEY" each time it changes, SECONDS the wall clock, KEY the colours (0xRRGGBB in hex,
# comma-separated) at POINTS, a comma-separated list of x:y inside the rectangle. It reads the
# rectangle with XGetImage through ctypes about every half millisecond, so a change is seen
# within a millisecond of the X server showing it. Runs until killed.
#   remote_bench.py WINDOW X Y W H POINTS KEYS GAP_MS: also types KEYS (comma-separated key
#   names, as X names them), one every GAP_MS through the XTest extension, over and over, and
#   prints "SECONDS press NAME" for each as it is sent: the host's own keyboard, timed.
import ctypes
import sys
import time


class XImage(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int) for name in ("width", "height", "xoffset", "format")] + [
        ("data", ctypes.c_void_p)] + [(name, ctypes.c_int) for name in (
            "byte_order", "bitmap_unit", "bitmap_bit_order", "bitmap_pad", "depth", "bytes_per_line",
            "bits_per_pixel")] + [(name, ctypes.c_ulong) for name in ("red_mask", "green_mask", "blue_mask")] + [
        ("obdata", ctypes.c_void_p)] + [(name, ctypes.c_void_p) for name in (
            "create_image", "destroy_image", "get_pixel", "put_pixel", "sub_image", "add_pixel")]


def main():
    window, x, y, w, h = (int(v, 0) for v in sys.argv[1:6])
    points = [tuple(int(v) for v in p.split(":")) for p in sys.argv[6].split(",")]
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("remote_bench.py: cannot open the display")
    destroy = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))
    keys, gap, next_key, pressed = [], 0.0, 0.0, 0
    if len(sys.argv) > 8:
        xtest = ctypes.CDLL("libXtst.so.6")
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        keys = [(name, x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))) for name in
                sys.argv[7].split(",")]
        gap = int(sys.argv[8]) / 1000
        next_key = time.time() + gap
    last = ""
    while True:
        if keys and time.time() >= next_key:
            name, code = keys[pressed % len(keys)]
            pressed += 1
            print("%.6f press %s" % (time.time(), name), flush=True)
            xtest.XTestFakeKeyEvent(display, code, 1, 0)
            xtest.XTestFakeKeyEvent(display, code, 0, 0)
            x11.XFlush(display)
            next_key += gap
        image = x11.XGetImage(display, window, x, y, w, h, ctypes.c_ulong(-1).value, 2)  # ZPixmap
        seen = time.time()
        if image:
            row = image.contents.bytes_per_line
            data = ctypes.string_at(image.contents.data, row * h)
            key = ",".join("%x" % (data[py * row + 4 * px + 2] << 16 | data[py * row + 4 * px + 1] << 8 |
                                   data[py * row + 4 * px]) for px, py in points)
            destroy(image.contents.destroy_image)(image)
            if key != last:
                last = key
                print("%.6f %s" % (seen, key), flush=True)
        time.sleep(0.0005)


main()
