#!/usr/bin/python3
# fernwerk_gtk_target: a GTK 4 window with one text field, the native Wayland counterpart of
# fernwerk_target. It reports, one line per event on stdout: "window <pid>" once shown,
# "activated", "deactivated", "focusin", "focusout", "press <x> <y>" and "release <x> <y>"
# (left button, window coordinates: a Wayland client does not know where it is on the screen),
# "text <field>", "key <combination>" for a key pressed in the field (e.g. "key Alt+1"),
# "size <width> <height>" whenever the window's size changes (the compositor tiles or maximises it).
# Lines on stdin: "clear" empties the field, "cleared"; "title <text>" sets the title, "titled";
# "clipboard" answers "clipboard <text>" with the clipboard's text as this client reads it
# (Wayland hands the selection to the client with the keyboard focus).
# fernwerk_gtk_target [APP-ID] [--title TITLE]: the window's application id is APP-ID,
# de.fernwerk.GtkZiel without it; its title TITLE, without it APP-ID + " – Fenster".
import os
import sys

import gi

gi.require_version("Gtk", "4.0")
gi.require_version("Gdk", "4.0")
from gi.repository import Gdk, Gio, GLib, Gtk  # noqa: E402


def report(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def combination(keyval, state):
    parts = []
    for mask, name in ((Gdk.ModifierType.CONTROL_MASK, "Ctrl"), (Gdk.ModifierType.ALT_MASK, "Alt"),
                       (Gdk.ModifierType.SHIFT_MASK, "Shift"), (Gdk.ModifierType.SUPER_MASK, "Meta")):
        if state & mask:
            parts.append(name)
    char = Gdk.keyval_to_unicode(keyval)
    parts.append(chr(char).upper() if char > 32 else (Gdk.keyval_name(keyval) or str(keyval)))
    return "+".join(parts)


def main():
    args = sys.argv[1:]
    title = None
    if "--title" in args:
        i = args.index("--title")
        title = args[i + 1] if i + 1 < len(args) else ""
        del args[i:i + 2]
    app_id = args[0] if args else "de.fernwerk.GtkZiel"
    app = Gtk.Application(application_id=app_id, flags=Gio.ApplicationFlags.NON_UNIQUE)

    def activate(_app):
        window = Gtk.ApplicationWindow(application=app)
        window.set_title(title if title is not None else app_id + " – Fenster")
        window.set_default_size(400, 300)
        field = Gtk.Entry()
        # The field fills the window, so a click anywhere in it lands in the field.
        field.set_vexpand(True)
        field.set_hexpand(True)
        window.set_child(field)

        window.connect("notify::is-active",
                       lambda w, _p: report("activated" if w.is_active() else "deactivated"))
        focus = Gtk.EventControllerFocus()
        focus.connect("enter", lambda _c: report("focusin"))
        focus.connect("leave", lambda _c: report("focusout"))
        field.add_controller(focus)

        clicks = Gtk.GestureClick(button=1)
        clicks.set_propagation_phase(Gtk.PropagationPhase.CAPTURE)

        # Reported at the gesture's begin: its "pressed" does not come for the click that
        # activates the window.
        def began(gesture, sequence):
            _ok, x, y = gesture.get_point(sequence)
            report("press %d %d" % (x, y))

        clicks.connect("begin", began)
        clicks.connect("released", lambda _g, _n, x, y: report("release %d %d" % (x, y)))
        window.add_controller(clicks)

        keys = Gtk.EventControllerKey()
        keys.set_propagation_phase(Gtk.PropagationPhase.CAPTURE)

        def key_pressed(_c, keyval, _code, state):
            report("key " + combination(keyval, state))
            return False

        keys.connect("key-pressed", key_pressed)
        window.add_controller(keys)
        field.connect("changed", lambda e: report("text " + e.get_text()))

        def clipboard_read(clipboard, result):
            try:
                text = clipboard.read_text_finish(result)
            except GLib.Error:
                text = None
            report("clipboard " + (text or ""))

        def command(line):
            if line == "clear":
                field.set_text("")
                report("cleared")
            elif line.startswith("title "):
                window.set_title(line[6:])
                report("titled")
            elif line == "clipboard":
                clipboard = window.get_display().get_clipboard()
                clipboard.read_text_async(None, clipboard_read)

        pending = bytearray()

        def stdin_ready(source, condition):
            data = source.read(4096) if condition & GLib.IO_IN else b""
            if not data:
                return False  # the test has gone
            pending.extend(data)
            while b"\n" in pending:
                end = pending.index(b"\n")
                command(pending[:end].decode("utf-8"))
                del pending[:end + 1]
            return True

        GLib.io_add_watch(sys.stdin.buffer.raw, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP,
                          stdin_ready)
        size = [0, 0]

        def size_check():
            now = [window.get_width(), window.get_height()]
            if now != size and now[0] > 0:
                size[:] = now
                report("size %d %d" % tuple(now))
            return True

        GLib.timeout_add(50, size_check)
        window.present()
        field.grab_focus()
        report("window %d" % os.getpid())

    app.connect("activate", activate)
    return app.run(None)


if __name__ == "__main__":
    sys.exit(main())
