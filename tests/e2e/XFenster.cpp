/*
 * Asks the X server about other programs' windows over a connection of its own and sends the
 * window manager requests on their behalf. Most queries read a window property, check its type and
 * format, copy the data into C++ values and free Xlib's buffer. A window that disappears between
 * two requests therefore shows up as an empty, zero or false result, because the replaced error
 * handler swallows the X error. That handler applies to the whole process from construction until
 * destruction. The two requests go out as client messages and return before the window manager has
 * necessarily acted, so callers wait for the effect themselves.
 */
#include "XFenster.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace {

// A window may go away between two requests; Xlib's default handler would end the test.
int fehlerHinnehmen(Display*, XErrorEvent*) {
    return 0;
}
XErrorHandler vorherigerHandler = nullptr;

// A property of 32-bit items (windows, atoms, cardinals); empty when absent or of another type.
std::vector<long> eigenschaft32(Display* d, Window w, const char* name, Atom typ,
                                long hoechstens = 4096) {
    // Xlib's count for the length limit is in 32-bit units, so here it equals the number of items.
    Atom gelieferterTyp;
    int format;
    unsigned long anzahl, rest;
    unsigned char* daten = nullptr;
    std::vector<long> werte;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, hoechstens, False, typ,
                           &gelieferterTyp, &format, &anzahl, &rest, &daten) == Success &&
        daten && gelieferterTyp == typ && format == 32) {
        // Xlib delivers format 32 data as an array of C long, even where long has 64 bits; reading
        // it as 32-bit integers would give wrong items there.
        const long* items = reinterpret_cast<const long*>(daten);
        werte.assign(items, items + anzahl);
    }
    if (daten)
        XFree(daten);
    return werte;
}

// The list may hold at most five values, the size of data.l; values left out stay 0.
void anWindowManager(Display* d, Window w, const char* nachricht, std::initializer_list<long> l) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, nachricht, False);
    e.xclient.format = 32;
    int i = 0;
    for (long wert : l)
        e.xclient.data.l[i++] = wert;
    // The message names the window but goes to the root, where the window manager listens with
    // these masks.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
    XSync(d, False);
}

} // namespace

XFenster::XFenster() : display_(XOpenDisplay(nullptr)) {
    if (!display_)
        throw std::runtime_error("XFenster: cannot open the display");
    vorherigerHandler = XSetErrorHandler(&fehlerHinnehmen);
}

XFenster::~XFenster() {
    // Errors of requests still under way must arrive while the tolerant handler is installed, so
    // this comes before the old one is restored.
    XSync(display_, False);
    XSetErrorHandler(vorherigerHandler);
    XCloseDisplay(display_);
}

std::vector<unsigned long> XFenster::fensterVon(qint64 pid) {
    std::vector<unsigned long> gefunden;
    for (long w :
         eigenschaft32(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW)) {
        // A window that has gone, or sets no process id, gives an empty list here and is skipped.
        const auto besitzer = eigenschaft32(display_, w, "_NET_WM_PID", XA_CARDINAL);
        if (besitzer.size() == 1 && besitzer[0] == pid)
            gefunden.push_back(static_cast<unsigned long>(w));
    }
    return gefunden;
}

bool XFenster::sichtbar(unsigned long fenster) {
    // WM_STATE serves as both the property's name and its type; its first item is the state, which
    // tells a normal window from an iconified one.
    const Atom wmState = XInternAtom(display_, "WM_STATE", False);
    Atom typ;
    int format;
    unsigned long anzahl, rest;
    unsigned char* daten = nullptr;
    const bool normal = XGetWindowProperty(display_, fenster, wmState, 0, 2, False, wmState, &typ,
                                           &format, &anzahl, &rest, &daten) == Success &&
                        daten && anzahl >= 1 && *reinterpret_cast<long*>(daten) == NormalState;
    if (daten)
        XFree(daten);
    // Filled only if the call below succeeds; IsViewable also requires every ancestor to be
    // mapped.
    XWindowAttributes attribute;
    return normal && XGetWindowAttributes(display_, fenster, &attribute) &&
           attribute.map_state == IsViewable;
}

unsigned long XFenster::gehoertZu(unsigned long fenster) {
    Window besitzer = 0;
    return XGetTransientForHint(display_, fenster, &besitzer) ? besitzer : 0;
}

QString XFenster::titel(unsigned long fenster) {
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom typ;
    int format;
    unsigned long anzahl, rest;
    unsigned char* daten = nullptr;
    QString text;
    // The limit of 4096 units of four bytes cuts a title after 16384 bytes.
    if (XGetWindowProperty(display_, fenster, XInternAtom(display_, "_NET_WM_NAME", False), 0, 4096,
                           False, utf8, &typ, &format, &anzahl, &rest, &daten) == Success &&
        daten && typ == utf8 && format == 8)
        text = QString::fromUtf8(reinterpret_cast<const char*>(daten), qsizetype(anzahl));
    if (daten)
        XFree(daten);
    return text;
}

QString XFenster::wmName(unsigned long fenster) {
    XTextProperty eigenschaft{};
    if (!XGetWMName(display_, fenster, &eigenschaft) || !eigenschaft.value)
        return {};
    QString text;
    // The type STRING means Latin-1; Xlib converts other encodings, such as compound text, below.
    if (eigenschaft.encoding == XA_STRING && eigenschaft.format == 8) {
        text = QString::fromLatin1(reinterpret_cast<const char*>(eigenschaft.value),
                                   qsizetype(eigenschaft.nitems));
    } else {
        char** liste = nullptr;
        int anzahl = 0;
        // A positive result counts characters that could not be converted, so such a name comes
        // back empty.
        if (Xutf8TextPropertyToTextList(display_, &eigenschaft, &liste, &anzahl) == Success &&
            anzahl > 0)
            text = QString::fromUtf8(liste[0]);
        if (liste)
            XFreeStringList(liste);
    }
    XFree(eigenschaft.value);
    return text;
}

XFenster::Rahmen XFenster::rahmen(unsigned long fenster) {
    Window wurzel, kind;
    // The zeros remain if the window is already gone, which makes the whole result 0.
    int x = 0, y = 0;
    unsigned breite = 0, hoehe = 0, rand, tiefe;
    XGetGeometry(display_, fenster, &wurzel, &x, &y, &breite, &hoehe, &rand, &tiefe);
    // XGetGeometry gives a position relative to the parent, often the frame, so the inside's
    // origin is translated to root coordinates.
    XTranslateCoordinates(display_, fenster, DefaultRootWindow(display_), 0, 0, &x, &y, &kind);
    // left, right, top, bottom
    const auto rand4 = eigenschaft32(display_, fenster, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // With the inside at (105, 230) and extents 5, 5, 30, 5 the corner becomes (100, 200); without
    // the property the inside's own corner stands.
    if (rand4.size() == 4) {
        x -= static_cast<int>(rand4[0]);
        y -= static_cast<int>(rand4[2]);
    }
    return {x, y, static_cast<int>(breite), static_cast<int>(hoehe)};
}

std::vector<unsigned long> XFenster::stapel() {
    std::vector<unsigned long> fenster;
    for (long w : eigenschaft32(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING",
                                XA_WINDOW))
        fenster.push_back(static_cast<unsigned long>(w));
    return fenster;
}

void XFenster::schliessenAnfordern(unsigned long fenster) {
    // Source 2: a pager or the user acting through the window manager.
    anWindowManager(display_, fenster, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
}

void XFenster::verschiebenAnfordern(unsigned long fenster, int x, int y) {
    // North-west gravity places the frame's outer corner; the flags say x and y are given.
    const long flags = NorthWestGravity | (1L << 8) | (1L << 9) | (2L << 12);
    anWindowManager(display_, fenster, "_NET_MOVERESIZE_WINDOW", {flags, x, y, 0, 0});
}

std::pair<QString, QString> XFenster::wmClass(unsigned long fenster) {
    XClassHint hinweis{};
    if (!XGetClassHint(display_, fenster, &hinweis))
        return {};
    // The QStrings hold their own copies, so Xlib's two strings can be freed afterwards.
    std::pair<QString, QString> klasse{QString::fromLocal8Bit(hinweis.res_name),
                                       QString::fromLocal8Bit(hinweis.res_class)};
    XFree(hinweis.res_name);
    XFree(hinweis.res_class);
    return klasse;
}

std::optional<QString> XFenster::utf8Eigenschaft(unsigned long fenster, const char* name) {
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom typ;
    int format;
    unsigned long anzahl, rest;
    unsigned char* daten = nullptr;
    // Stays without a value if the property is absent or of another type; a present but empty one
    // gives an empty string.
    std::optional<QString> wert;
    if (XGetWindowProperty(display_, fenster, XInternAtom(display_, name, False), 0, 1024, False,
                           utf8, &typ, &format, &anzahl, &rest, &daten) == Success &&
        daten && typ == utf8 && format == 8)
        wert = QString::fromUtf8(reinterpret_cast<const char*>(daten), static_cast<int>(anzahl));
    if (daten)
        XFree(daten);
    return wert;
}

std::vector<QImage> XFenster::symbole(unsigned long fenster) {
    // The default limit of 4096 items would cut even one 64x64 icon, which takes 2 + 4096.
    const std::vector<long> daten =
        eigenschaft32(display_, fenster, "_NET_WM_ICON", XA_CARDINAL, 1 << 22);
    std::vector<QImage> bilder;
    // Each image is width, height, then its pixels row by row: a 16x16 image at 0 has pixels 2 to
    // 257, and the next header is at 258.
    for (size_t i = 0; i + 2 <= daten.size();) {
        const long breite = daten[i], hoehe = daten[i + 1];
        i += 2;
        // A size that is not positive or exceeds the remaining data ends the reading; images found
        // before it are kept.
        if (breite <= 0 || hoehe <= 0 || daten.size() - i < size_t(breite * hoehe))
            break;
        QImage bild(int(breite), int(hoehe), QImage::Format_ARGB32);
        for (long y = 0; y < hoehe; ++y)
            for (long x = 0; x < breite; ++x)
                bild.setPixel(int(x), int(y), static_cast<QRgb>(daten[i + y * breite + x]));
        i += size_t(breite * hoehe);
        bilder.push_back(bild);
    }
    return bilder;
}
