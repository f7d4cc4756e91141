#include "steuerelemente/Schrift.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <utility>

namespace fernwerk {

namespace {

constexpr int TahomaPixel = 11; // 8 point at 96 dpi, as the window was laid out
constexpr int KleinstePixel = 9;

// The window's captions with their advance in Tahoma at 11 pixels: a substitute may be as wide,
// never wider, so that every caption keeps fitting the space laid out for it. A new caption
// needs its entry here; a test of the window finds one that has none.
const std::pair<const char16_t*, int> TahomaBreiten[] = {
    {u"Debug Nachrichten", 92},
    {u"Fenster nach vorn holen", 117},
    {u"Rufnummern Sperren", 104},
    {u"Voranstellen", 59},
    {u"Port Aktiv", 47},
    {u"Automatik", 49},
    {u"Aktiv", 24},
    {u"Löschen", 39},
    {u"Warten", 35},
    {u"Paste", 26},
    {u"Click", 22},
    {u"Clear", 25},
    {u"Über…", 31},
    {u"Befehl", 30},
    {u"Telefonnummer", 75},
    {u"Port:", 23},
    {u"Key down Key up:", 87},
    {u"Key > Key:", 54},
    {u"Abstand Andere:", 81},
    {u" Tipp Verzögerung ", 92},
    {u" Rufnummern Sperre", 101},
    {u" Whatsapp 1 ", 65},
    {u" Whatsapp 2 ", 65},
    {u" Whatsapp 3 ", 65},
    {u" Whatsapp 4 ", 65},
    {u" Whatsapp 5 ", 65},
    {u" Whatsapp 6 ", 65},
    {u"X:", 10},
    {u"Y:", 9},
    {u" UDP Port ", 50},
};

// Narrow families found on stock Debian desktops, best first.
const char* const Familien[] = {"DejaVu Sans Condensed", "Liberation Sans Narrow",
                                "Nimbus Sans Narrow", "Arial Narrow"};

bool nichtBreiterAlsTahoma(const QFont& schrift) {
    const QFontMetrics m(schrift);
    for (const auto& [text, breite] : TahomaBreiten)
        if (m.horizontalAdvance(QString::fromUtf16(text)) > breite)
            return false;
    return true;
}

QFont mitPixeln(const QString& familie, int pixel) {
    QFont f(familie);
    f.setPixelSize(pixel);
    return f;
}

QString tahomaLaden(const QString& datei) {
    const int id = QFontDatabase::addApplicationFont(datei);
    const QStringList familien =
        id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return familien.isEmpty() ? QString() : familien.first();
}

} // namespace

std::optional<int> TahomaBreite(const QString& text) {
    for (const auto& [caption, breite] : TahomaBreiten)
        if (text == QStringView(caption))
            return breite;
    return std::nullopt;
}

QFont ErsatzSchrift() {
    for (const char* familie : Familien) {
        if (!QFontDatabase::hasFamily(QString::fromLatin1(familie)))
            continue;
        for (int pixel = TahomaPixel; pixel >= KleinstePixel; --pixel)
            if (const QFont f = mitPixeln(QString::fromLatin1(familie), pixel);
                nichtBreiterAlsTahoma(f))
                return f;
    }
    const QString standard = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    for (int pixel = TahomaPixel; pixel > KleinstePixel; --pixel)
        if (const QFont f = mitPixeln(standard, pixel); nichtBreiterAlsTahoma(f))
            return f;
    return mitPixeln(standard, KleinstePixel);
}

// Pixels, not points: the geometry is in pixels, so the text must not grow with the screen's dpi.
QFont FensterSchrift() {
    static const QString ausDatei = tahomaLaden(QString::fromLatin1(WineTahomaDatei));
    if (!ausDatei.isEmpty())
        return mitPixeln(ausDatei, TahomaPixel);
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return mitPixeln(QStringLiteral("Tahoma"), TahomaPixel);
    return ErsatzSchrift();
}

} // namespace fernwerk
