/*
 * Gives the tests their hold on the GNOME desktop: windows are found and activated through
 * GnomeFenster, keys go in through GnomeEingabe, and a dbus-monitor child process collects what is
 * said on the session bus. The desktop follows requests with a delay, so most steps poll with
 * QTest::qWaitFor until the wanted state shows. kacheln and belegungWechseln bring their target
 * forward before sending keys, which go to the focused window. bildschirmfoto and belegungWechseln
 * use GnomeSitzung::aktuelle unchecked, so the session must exist first.
 */
#include "WaylandHilfen.h"

#include "XwaylandInnen.h"
#include "support/GnomeSitzung.h"

#include <QTest>

namespace wayland {

void aufWayland(FernwerkProzess& fernwerk) {
    fernwerk.umgebung(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    fernwerk.umgebung(QStringLiteral("WAYLAND_DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
}

std::optional<QPoint> bildschirmPunkt(unsigned long fenster, Bedienelement element) {
    // Asked anew on each call, so the point follows a window that has been moved.
    const auto innen = XwaylandInnen(fenster);
    if (!innen)
        return std::nullopt;
    return *innen + QPoint(element.x, element.y);
}

std::string fensterListe() {
    QString fehler;
    const auto alle = GnomeFenster().alle(&fehler);
    if (!alle)
        return "(no window list: " + fehler.toStdString() + ")";
    QString text;
    for (const GnomeFenster::Fenster& f : *alle)
        text += QStringLiteral("%1 %2 \"%3\" pid %4 %5 %6,%7 %8x%9%10\n")
                    .arg(f.id)
                    .arg(f.anwendung, f.titel)
                    .arg(f.pid)
                    .arg(f.art)
                    .arg(f.x)
                    .arg(f.y)
                    .arg(f.breite)
                    .arg(f.hoehe)
                    .arg(f.minimiert ? QStringLiteral(" minimised") : QString());
    return text.toStdString();
}

bool nachVorn(WaylandTargetApp& ziel) {
    GnomeFenster fenster;
    const auto f = fenster.warteAufFensterVon(ziel.pid());
    // An accepted activation does not yet mean focus, so the focused window's id is polled as
    // well.
    return f && fenster.aktivieren(f->id) &&
           QTest::qWaitFor(
               [&] { return fenster.fokus().value_or(GnomeFenster::Fenster{}).id == f->id; },
               10000);
}

std::optional<GnomeFenster::Fenster> kacheln(WaylandTargetApp& ziel, Haelfte haelfte,
                                             GnomeEingabe& eingabe) {
    // X11 keysyms, unlike the evdev key codes in belegungWechseln.
    constexpr quint32 Super = 0xffeb, Links = 0xff51, Rechts = 0xff53;
    if (!nachVorn(ziel))
        return std::nullopt;
    GnomeFenster fenster;
    eingabe.kombination({Super, haelfte == Haelfte::Links ? Links : Rechts});
    std::optional<GnomeFenster::Fenster> da;
    (void)QTest::qWaitFor(
        [&] {
            da = fenster.warteAufFensterVon(ziel.pid());
            // A frame at x 0 and 683 wide counts as the left half, one at x 683 as the right.
            const bool links = da && da->x <= 0 && da->breite > 600;
            const bool rechts = da && da->x >= 600 && da->breite > 600;
            return haelfte == Haelfte::Links ? links : rechts;
        },
        10000);
    return da;
}

std::string bildschirmfoto(const QString& name) {
    // The macro has to be a string literal, as it is joined to "/" at compile time.
    return GnomeSitzung::aktuelle->bildschirmfoto(FERNWERK_WAYLAND_BILDER "/" + name.toStdString() +
                                                  ".png");
}

bool anrufSenden(quint16 port, const QString& nummer) {
    QProcess anruf;
    anruf.start(QStringLiteral(FERNWERK_ANRUF_PATH),
                {"--host", "127.0.0.1", "--port", QString::number(port), nummer});
    return anruf.waitForFinished(FernwerkProzess::WarteMs) && anruf.exitCode() == 0;
}

QPoint mitte(const GnomeFenster::Fenster& f) {
    return {f.x + f.breite / 2, f.y + f.hoehe / 2};
}

QString belegungWechseln(const QString& layout, WaylandTargetApp& ziel, GnomeEingabe& eingabe) {
    constexpr quint32 TasteEins = 2, TasteY = 21; // evdev KEY_1, KEY_Y
    // A layout other than fr and de is expected to type as us does.
    const QString erwartet = layout == u"fr"   ? QStringLiteral("&y")
                             : layout == u"de" ? QStringLiteral("1z")
                                               : QStringLiteral("1y");
    const std::string fehler = GnomeSitzung::aktuelle->tastaturbelegung(layout.toStdString());
    if (!fehler.empty())
        return QString::fromStdString(fehler);
    if (!nachVorn(ziel))
        return QStringLiteral("the target did not come forward:\n") +
               QString::fromStdString(fensterListe());
    QString getippt;
    const bool ok = QTest::qWaitFor(
        [&] {
            // Each round starts empty: a "1y" left from the old layout would turn the next try
            // into "1y1z", which never matches.
            if (!ziel.clear())
                return false;
            eingabe.keycode(TasteEins);
            eingabe.keycode(TasteY);
            getippt = ziel.textOfLength(2, 2000).value_or(QString());
            return getippt == erwartet;
        },
        15000);
    if (!ok)
        return QStringLiteral("layout %1: the probe typed \"%2\"\n%3")
            .arg(layout, getippt, ziel.reports());
    return ziel.clear() ? QString() : QStringLiteral("the target did not clear its field");
}

BusMithoerer::BusMithoerer() {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Three match rules: the adjacent literals with no comma between them form one.
    process_.start(QStringLiteral("dbus-monitor"),
                   {"--session",
                    "type='method_call',interface='org.freedesktop.Notifications',member='Notify'",
                    "type='method_call',interface='org.gnome.Mutter.RemoteDesktop',"
                    "member='CreateSession'",
                    "type='method_call',interface='de.fernwerk.Shell1',member='GrabStopKey'"});
    // Messages sent before the monitor listens would be missing from every count, so the
    // constructor waits; callers then check laeuft().
    process_.waitForStarted(10000);
    // dbus-monitor names the match rules it listens to once it has become a monitor.
    (void)QTest::qWaitFor([&] { return alles().contains(u"NameAcquired") || !laeuft(); }, 10000);
}

BusMithoerer::~BusMithoerer() {
    // dbus-monitor does not end by itself; the wait lets it finish before QProcess is destroyed.
    process_.kill();
    process_.waitForFinished(5000);
}

QString BusMithoerer::alles() {
    process_.waitForReadyRead(0);
    // readAll hands out each byte once, so text_ keeps everything and counts run from the start.
    text_ += QString::fromUtf8(process_.readAll());
    return text_;
}

int BusMithoerer::anzahl(const QString& text) {
    return static_cast<int>(alles().count(text));
}

// Earlier occurrences count too: to wait for a new one, take anzahl() beforehand and ask for one
// more.
bool BusMithoerer::warteAuf(const QString& text, int mindestens, int timeoutMs) {
    return QTest::qWaitFor([&] { return anzahl(text) >= mindestens; }, timeoutMs);
}

} // namespace wayland
