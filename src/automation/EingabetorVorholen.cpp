// The gate's search for a recorded window that is no longer on top at its point: covered by
// another window, minimised, on another desktop or moved. The search only looks; bringing the
// window forward, as a click in the task bar would, is a permit of its own that the replay then
// uses. The point moves with the window; the click then passes the same checks as any other.
#include "automation/Eingabetor.h"

#include "automation/TitelRegel.h"

namespace fernwerk {

namespace {

// A window manager answers an activation within a frame or two; a desktop switch or a restore
// with its animation takes longer. Past this the call is not held up any further.
constexpr uint32_t VorholFristMs = 1000;
// What is asked each time costs the desktop a few queries; more often would gain nothing.
constexpr uint32_t VorholTaktMs = 10;

Punkt versetzt(const Rechteck& innen, Punkt versatz) {
    return {innen.x + versatz.x, innen.y + versatz.y};
}

// How the window lay before it was brought forward, for the log line. `verschoben`: its point is
// no longer where it was recorded.
QString wieEsLag(const FensterLage& lage, const FensterInfo& davor, bool verschoben) {
    if (lage.andererDesktop)
        return QStringLiteral("war auf einem anderen Desktop");
    if (lage.minimiert)
        return QStringLiteral("war minimiert");
    if (!AnwendungsFenster(davor) || davor.fenster == lage.info.fenster)
        return verschoben ? QStringLiteral("war verschoben") : QStringLiteral("war verdeckt");
    return (verschoben ? QStringLiteral("war verschoben und verdeckt von ")
                       : QStringLiteral("war verdeckt von ")) +
           FensterName(davor);
}

QString klickBei(Punkt q, Punkt aufgenommen) {
    return q == aufgenommen ? QStringLiteral("Klick bei %1,%2").arg(q.x).arg(q.y)
                            : QStringLiteral("Klick bei %1,%2 statt %3,%4")
                                  .arg(q.x)
                                  .arg(q.y)
                                  .arg(aufgenommen.x)
                                  .arg(aufgenommen.y);
}

} // namespace

bool Eingabetor::istAufgenommenesFenster(const FensterInfo& f,
                                         const KlickAnwendung& erwartet) const {
    return AnwendungsFenster(f) && !eigenesFenster_(f) && f.anwendung == erwartet.anwendung &&
           f.klasse == erwartet.klasse && (!erwartet.art || f.art == *erwartet.art) &&
           TitelPasst(erwartet.titel, f.titel);
}

std::optional<Entscheidung> Eingabetor::fensterSuchen(Punkt& p, FensterInfo& unter,
                                                      const KlickAnwendung& erwartet,
                                                      QString& zusatz) {
    const Punkt versatz = *erwartet.versatz;
    const Punkt aufgenommen = p;

    std::optional<FensterLage> gefunden;
    if (istAufgenommenesFenster(unter, erwartet)) {
        // On top at its point, as nearly always: the point stays where the window stayed, which
        // its client area's origin alone tells.
        if (const auto ursprung = desktop_.clientOrigin(unter.fenster);
            ursprung && Punkt{ursprung->x + versatz.x, ursprung->y + versatz.y} == p)
            return std::nullopt;
        gefunden = desktop_.placement(unter.fenster);
        if (!gefunden || versetzt(gefunden->innen, versatz) == p)
            return std::nullopt;
        const Punkt q = versetzt(gefunden->innen, versatz);
        const FensterInfo dort = desktop_.windowAt(q);
        if (dort.fenster == unter.fenster && gefunden->innen.enthaelt(q)) {
            protokoll_.zeile(QStringLiteral("Whatsapp %1: %2 ist verschoben, %3")
                                 .arg(slot_)
                                 .arg(FensterName(unter), klickBei(q, aufgenommen)));
            p = q;
            unter = dort;
            return std::nullopt;
        }
    } else {
        for (const FensterLage& lage : desktop_.windows())
            if (istAufgenommenesFenster(lage.info, erwartet)) {
                gefunden = lage;
                break;
            }
        if (!gefunden) {
            zusatz =
                QStringLiteral(", und kein Fenster von „%1“ ist offen").arg(erwartet.anwendung);
            return std::nullopt;
        }
    }

    return Entscheidung(
        Freigabe(Freigabe::Vorholen{*gefunden, unter, aufgenommen, versatz, erwartet.anwendung}));
}

// Brought forward, the window is waited for until it is on top at its own point; it may come
// restored from the task bar or from another desktop, and with another size.
std::optional<Verweigerung> Eingabetor::nachVornHolen(const Freigabe::Vorholen& v) {
    const WindowHandle ziel = v.vorher.info.fenster;
    desktop_.bringForward(ziel);
    std::optional<Punkt> q;
    FensterInfo dort;
    const auto istVorn = [&] {
        const auto lage = desktop_.placement(ziel);
        if (!lage || lage->minimiert || lage->andererDesktop)
            return false;
        q = versetzt(lage->innen, v.versatz);
        if (!lage->innen.enthaelt(*q))
            return false;
        dort = desktop_.windowAt(*q);
        return dort.fenster == ziel;
    };
    // A window manager puts a restored window into its frame in more than one step, and the
    // client's place between them is not its final one: the window counts as in front once two
    // looks a tick apart find it on top at the same point.
    const uint32_t start = desktop_.ticks();
    std::optional<Punkt> vorigerPunkt;
    bool vorn = false;
    for (;;) {
        const bool oben = istVorn();
        if (oben && vorigerPunkt == q) {
            vorn = true;
            break;
        }
        vorigerPunkt = oben ? q : std::nullopt;
        if (static_cast<uint32_t>(desktop_.ticks() - start) >= VorholFristMs)
            break;
        desktop_.processEvents();
        desktop_.sleep(VorholTaktMs);
    }
    if (!vorn)
        return std::get<Verweigerung>(
            verweigern(
                Verweigerungsgrund::FalscheAnwendung,
                QStringLiteral("unter %1,%2 liegt %3 statt „%4“, und „%4“ kam nicht nach vorn")
                    .arg(v.zeilenPunkt.x)
                    .arg(v.zeilenPunkt.y)
                    .arg(FensterName(v.davor), v.anwendung),
                "Den Messenger von Hand nach vorn holen oder den Klick neu aufnehmen.")
                .antwort_);
    protokoll_.zeile(
        QStringLiteral("Whatsapp %1: %2 nach vorn geholt (%3), %4")
            .arg(slot_)
            .arg(FensterName(dort),
                 wieEsLag(v.vorher, v.davor, versetzt(v.vorher.innen, v.versatz) != v.zeilenPunkt),
                 klickBei(*q, v.zeilenPunkt)));
    vorgeholt_ = Vorgeholt{v.zeilenPunkt, *q};
    return std::nullopt;
}

} // namespace fernwerk
