#!/usr/bin/env python3
"""Draws on the served X display for page_probe.mjs: the square in the middle
of the screen, over whatever window is there, in the colours the latency probe
uses, so a page's canvas shows each drawing as one known change.

usage: page_draw.py DISPLAY
Commands, one a line on standard input:
  draw N                 the square in the N-th colour; answers "drawn" once
                         the X server has carried it out
  animate PERIOD_MS SECONDS
                         a new colour every PERIOD_MS for SECONDS; answers
                         "done" at the end
Only libX11 through ctypes, so the benchmark needs no Python package.
"""
import ctypes
import sys
import time

SQUARE_SIDE = 240  # as the latency probe's square
INCLUDE_INFERIORS = 1


def colour_of(n):
    # Every step changes the top three bits of some channel, so neighbouring
    # colours still differ after a 16-bit reduction or a lossy encoding.
    k = n % 512
    return ((k & 7) << 21) | (((k >> 3) & 7) << 13) | (((k >> 6) & 7) << 5) | 0x101010


class Drawer:
    def __init__(self, name):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XDefaultScreen.argtypes = [ctypes.c_void_p]
        x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCreateGC.restype = ctypes.c_void_p
        x.XCreateGC.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p]
        x.XSetSubwindowMode.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
        x.XSetForeground.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
        x.XFillRectangle.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x = x
        self.display = x.XOpenDisplay(name.encode())
        if not self.display:
            raise SystemExit(f"page_draw.py: cannot open display {name}")
        screen = x.XDefaultScreen(self.display)
        self.root = x.XDefaultRootWindow(self.display)
        self.left = (x.XDisplayWidth(self.display, screen) - SQUARE_SIDE) // 2
        self.top = (x.XDisplayHeight(self.display, screen) - SQUARE_SIDE) // 2
        self.gc = x.XCreateGC(self.display, self.root, 0, None)
        # On the root window, through the windows above it: the served
        # program's window stays as it is, and the square shows on top.
        x.XSetSubwindowMode(self.display, self.gc, INCLUDE_INFERIORS)

    def draw(self, n):
        self.x.XSetForeground(self.display, self.gc, colour_of(n))
        self.x.XFillRectangle(self.display, self.root, self.gc, self.left, self.top, SQUARE_SIDE, SQUARE_SIDE)
        self.x.XSync(self.display, 0)


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    drawer = Drawer(sys.argv[1])
    drawings = 0
    for line in sys.stdin:
        words = line.split()
        if words[:1] == ["draw"] and len(words) == 2:
            drawer.draw(int(words[1]))
            print("drawn", flush=True)
        elif words[:1] == ["animate"] and len(words) == 3:
            period = int(words[1]) / 1000
            start = time.monotonic()
            end = start + float(words[2])
            next_drawing = start
            while next_drawing < end:
                drawer.draw(drawings)
                drawings += 1
                next_drawing += period
                time.sleep(max(0.0, next_drawing - time.monotonic()))
            print("done", flush=True)
        else:
            raise SystemExit(f"page_draw.py: unknown command {line.strip()!r}")


if __name__ == "__main__":
    main()
