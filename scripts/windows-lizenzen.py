#!/usr/bin/env python3
"""The licence texts shipped with Fernwerk for Windows, written into FOLDER:
    windows-lizenzen.py FOLDER FERNWERK_COPYRIGHT

Fernwerk.txt          Fernwerk's own licence (as in the Debian package's copyright file)
Qt-LGPL-3.txt         the LGPL-3 under which Qt is used, with the GPL-3 it builds on (GPL-3.txt)
Qt-Drittanbieter.txt  the notices of the third-party code compiled into the shipped Qt libraries
MinGW-w64.txt         the MinGW-w64 runtime (libwinpthread) and GCC's runtime libraries
                      (libgcc_s, libstdc++) with the GCC runtime library exception

The texts come from the Debian packages of the same sources: the Qt for Windows is built from
Debian's qt6-base 6.4.2+dfsg, whose copyright file names every third-party part with its
licence. Of those parts only the ones compiled into Core, Gui, Widgets, Network, the Windows
platform plugin and the Vista style with the shipped configuration are taken (not freetype and
libjpeg, which are switched off, nor the parts for other systems or for tools and tests).
"""
import pathlib
import re
import shutil
import sys

QT_COPYRIGHT = "/usr/share/doc/libqt6core6/copyright"
ZLIB_COPYRIGHT = "/usr/share/doc/libz-mingw-w64/copyright"
MINGW_COPYRIGHT = "/usr/share/doc/mingw-w64-common/copyright"
GCC_COPYRIGHT = "/usr/share/doc/gcc-mingw-w64-base/copyright"
LGPL3 = "/usr/share/common-licenses/LGPL-3"
GPL3 = "/usr/share/common-licenses/GPL-3"

# The third-party code in the shipped libraries: Core (double-conversion, easing curves, MD4,
# MD5, PCRE2 with its JIT, SHA-1/2/3, TinyCBOR, Unicode data), Gui (HarfBuzz, libpng, md4c, the
# sRGB colour profile, web gradients).
BUNDLED = [
    "src/3rdparty/double-conversion/",
    "src/3rdparty/easing/",
    "src/3rdparty/md4/",
    "src/3rdparty/md5/",
    "src/3rdparty/pcre2/",
    "src/3rdparty/rfc6234/",
    "src/3rdparty/sha1/",
    "src/3rdparty/sha3/",
    "src/3rdparty/tinycbor/",
    "src/corelib/text/qunicodetables.cpp",
    "src/3rdparty/harfbuzz-ng/",
    "src/3rdparty/libpng/",
    "src/3rdparty/md4c/",
    "src/3rdparty/icc/",
    "src/gui/painting/webgradients",
]


def paragraphs(text):
    return [p for p in re.split(r"\n\s*\n", text) if p.strip()]


def field(paragraph, name):
    m = re.search(rf"^{name}:[ \t]*(.*(?:\n[ \t]+.*)*)", paragraph, re.M)
    return m.group(1) if m else None


def qt_third_party():
    parts = paragraphs(pathlib.Path(QT_COPYRIGHT).read_text(encoding="utf-8"))
    chosen, licences = [], []
    for p in parts:
        files = field(p, "Files")
        if files and any(b in files for b in BUNDLED):
            chosen.append(p)
            name = field(p, "License").splitlines()[0].strip()
            for n in re.split(r"\s+(?:and|or)\s+", name):
                if n not in licences:
                    licences.append(n)
    found = " ".join(field(p, "Files") for p in chosen)
    missing = [b for b in BUNDLED if b not in found]
    if missing:
        sys.exit(f"windows-lizenzen: not in {QT_COPYRIGHT}: {', '.join(missing)}")
    texts = []
    for n in licences:
        for p in parts:
            if field(p, "Files") is None and field(p, "License") is not None \
                    and field(p, "License").splitlines()[0].strip() == n:
                texts.append(p)
                break
    zlib = pathlib.Path(ZLIB_COPYRIGHT).read_text(encoding="utf-8")
    return ("Third-party code compiled into the Qt libraries shipped with Fernwerk\n"
            "(Qt 6.4.2, from Debian's qt6-base 6.4.2+dfsg source; notices as Debian records them)\n\n"
            + "\n\n".join(chosen)
            + "\n\nFiles: src/3rdparty/zlib/*\n(zlib, compiled into Qt Core; its notice:)\n\n"
            + zlib + "\n\nLicence texts:\n\n" + "\n\n".join(texts) + "\n")


def main():
    folder = pathlib.Path(sys.argv[1])
    own = pathlib.Path(sys.argv[2]).read_text(encoding="utf-8")
    folder.mkdir(parents=True, exist_ok=True)
    crlf = lambda s: s.replace("\r\n", "\n").replace("\n", "\r\n")
    (folder / "Fernwerk.txt").write_bytes(crlf(own).encode("utf-8"))
    (folder / "Qt-LGPL-3.txt").write_bytes(crlf(pathlib.Path(LGPL3).read_text()).encode())
    (folder / "GPL-3.txt").write_bytes(crlf(pathlib.Path(GPL3).read_text()).encode())
    (folder / "Qt-Drittanbieter.txt").write_bytes(crlf(qt_third_party()).encode("utf-8"))
    mingw = ("MinGW-w64 runtime (libwinpthread-1.dll)\n\n"
             + pathlib.Path(MINGW_COPYRIGHT).read_text(encoding="utf-8")
             + "\n\nGCC runtime libraries (libgcc_s_seh-1.dll, libstdc++-6.dll): GPL-3 with the "
               "GCC Runtime Library Exception\n\n"
             + pathlib.Path(GCC_COPYRIGHT).read_text(encoding="utf-8"))
    (folder / "MinGW-w64.txt").write_bytes(crlf(mingw).encode("utf-8"))


main()
