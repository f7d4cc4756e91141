#!/usr/bin/env python3
# Saves the screen of $DISPLAY, or a part of it, as a PNG file, with nothing but Xlib:
#   screenshot.py OUT.png [X Y WIDTH HEIGHT]
import ctypes, ctypes.util, struct, sys, zlib
x = ctypes.CDLL(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("xshot: cannot open display")
root = x.XDefaultRootWindow(d)
class Attr(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int)] + [("pad", ctypes.c_byte * 200)]
a = Attr(); x.XGetWindowAttributes(ctypes.c_void_p(d), ctypes.c_ulong(root), ctypes.byref(a))
cx, cy, cw, ch = (list(map(int, sys.argv[2:6])) + [0, 0, a.width, a.height][len(sys.argv[2:6]):])
img = ctypes.cast(x.XGetImage(d, root, cx, cy, cw, ch, 0xFFFFFFFF, 2), ctypes.POINTER(XImage)).contents
w, h, bpl = img.width, img.height, img.bytes_per_line
raw = ctypes.string_at(img.data, bpl * h)
rows = bytearray()
for yy in range(h):
    line = raw[yy * bpl: yy * bpl + w * 4]
    rows.append(0)
    px = bytearray(w * 3)
    px[0::3] = line[2::4]; px[1::3] = line[1::4]; px[2::3] = line[0::4]
    rows += px
def chunk(t, b):
    return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
