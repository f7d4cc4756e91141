#!/usr/bin/python3
# gnome_bildschirmfoto.py FILE.png: a picture of the GNOME session's monitor Meta-0, taken
# through mutter's ScreenCast (no dialog) and written by GStreamer's pngenc. Exit code 0 once the
# file is written.
import subprocess
import sys
import time

from gi.repository import Gio, GLib

SCREEN_CAST = "org.gnome.Mutter.ScreenCast"


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)

    def call(path, interface, method, params, reply):
        return bus.call_sync(SCREEN_CAST, path, interface, method, params,
                             GLib.VariantType(reply) if reply else None, 0, 10000, None)

    session = call("/org/gnome/Mutter/ScreenCast", SCREEN_CAST, "CreateSession",
                   GLib.Variant("(a{sv})", ({},)), "(o)")[0]
    stream = call(session, SCREEN_CAST + ".Session", "RecordMonitor",
                  GLib.Variant("(sa{sv})", ("Meta-0", {"cursor-mode": GLib.Variant("u", 1)})),
                  "(o)")[0]
    nodes = []
    bus.signal_subscribe(SCREEN_CAST, SCREEN_CAST + ".Stream", "PipeWireStreamAdded", stream,
                         None, Gio.DBusSignalFlags.NONE,
                         lambda *args: nodes.append(args[5][0]))
    call(session, SCREEN_CAST + ".Session", "Start", None, None)
    context = GLib.MainContext.default()
    deadline = time.monotonic() + 10
    while not nodes and time.monotonic() < deadline:
        context.iteration(False)
        time.sleep(0.01)
    if not nodes:
        print("no stream", file=sys.stderr)
        return 1
    try:
        result = subprocess.run(
            ["gst-launch-1.0", "-q", "pipewiresrc", "path=%d" % nodes[0], "num-buffers=3", "!",
             "videoconvert", "!", "pngenc", "snapshot=true", "!", "filesink",
             "location=" + sys.argv[1]], timeout=30, check=False)
    finally:
        call(session, SCREEN_CAST + ".Session", "Stop", None, None)
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
