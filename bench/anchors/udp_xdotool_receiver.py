#!/usr/bin/env python3
"""udp_xdotool_receiver.py PORT X Y: a second anchor for a call turned into a click, written the
way a script would do it: take each datagram, split it at '#', and for a seventh field that is
not empty run xdotool to click at the point and put the pointer back."""

import socket
import subprocess
import sys


def main():
    if len(sys.argv) != 4:
        print("usage: udp_xdotool_receiver.py PORT X Y", file=sys.stderr)
        return 2
    port, x, y = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("", port))
    while True:
        data, _ = s.recvfrom(8192)
        fields = data.decode("ascii", "replace").split("#")
        if len(fields) < 7 or not fields[6]:
            continue
        subprocess.run(["xdotool", "mousemove", x, y, "click", "1", "mousemove", "restore"],
                       check=False)


if __name__ == "__main__":
    sys.exit(main())
