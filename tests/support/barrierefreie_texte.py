#!/usr/bin/python3
# barrierefreie_texte.py PID: every text the application with that process id shows, as the
# accessibility bus (AT-SPI) tells it: the names of its labels and buttons and the contents of
# its text fields, one per line after the title of their window and a tab. Exit code 1 when the
# application is not there.
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def texts(node, depth=0):
    if node is None or depth > 40:
        return
    name = node.get_name()
    if name:
        yield name
    try:
        text = node.get_text_iface()
    except Exception:  # noqa: BLE001 - not every object has a text
        text = None
    if text is not None:
        content = Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))
        if content:
            yield content
    for i in range(node.get_child_count()):
        yield from texts(node.get_child_at_index(i), depth + 1)


def main():
    pid = int(sys.argv[1])
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            for w in range(app.get_child_count()):
                window = app.get_child_at_index(w)
                title = (window.get_name() or "") if window is not None else ""
                for t in texts(window):
                    print(title + "\t" + t.replace("\n", " "))
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
