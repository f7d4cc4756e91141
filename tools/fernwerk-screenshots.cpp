// fernwerk-screenshots <folder>: renders the window in four states as PNG files for a reviewer:
// the first start, a recording in progress (after one call), a startup that stopped at a table
// file it could not read, and a day's full log with the keyboard focus on a status box. Runs on
// Qt's offscreen platform with the recording desktop and a storage folder of its own, so it touches
// neither the display nor the user's files.
#include "fenster/TForm1.h"
#include "fenster/Tools.h"
#include "platform/fake/FakeDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

using namespace fernwerk;

namespace {

struct Aufnahme {
    QTemporaryDir daten;
    FakeDesktop desktop;
    std::unique_ptr<TForm1> form;
    QStringList fehler;

    // vorbereiten fills the storage folder before the window starts.
    explicit Aufnahme(const std::function<void(const QString& ordner)>& vorbereiten = {}) {
        desktop.anwendungsDaten = daten.path();
        const QString ordner = daten.path() + QStringLiteral("/Fernwerke/");
        QDir().mkpath(ordner);
        if (vorbereiten)
            vorbereiten(ordner);
        form = std::make_unique<TForm1>(desktop);
        form->fehlerAnzeige = [this](const QString& text) { fehler << text; };
        form->starten();
        form->show();
        QCoreApplication::processEvents();
    }
};

bool speichern(QWidget* w, const QString& datei) {
    QCoreApplication::processEvents();
    const bool ok = w->grab().save(datei, "PNG");
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", qPrintable(datei));
    return ok;
}

void schritt(const WhatsappSlot& s, const QString& befehl, const QString& x = {},
             const QString& y = {}) {
    const ZeilenHandle z = s.tabelle->anhaengen();
    ZelleSetzen(z, s.befehl, befehl);
    if (!x.isEmpty())
        ZelleSetzen(z, s.x, x);
    if (!y.isEmpty())
        ZelleSetzen(z, s.y, y);
}

bool ersterStart(const QString& ziel) {
    Aufnahme a;
    return speichern(a.form.get(), ziel + QStringLiteral("/erster-start.png"));
}

// Slots 1 and 2 set up and active, one call handled by slot 1, and a recording running in slot
// 2 with the pointer over another application's window.
bool waehrendEinerAufnahme(const QString& ziel) {
    Aufnahme a;
    TForm1& f = *a.form;
    schritt(f.whatsapp[0], QStringLiteral("Click"), QStringLiteral("1412"), QStringLiteral("986"));
    schritt(f.whatsapp[0], QStringLiteral("Warten"), QStringLiteral("500"));
    schritt(f.whatsapp[0], QStringLiteral("Paste"));
    schritt(f.whatsapp[1], QStringLiteral("Click"), QStringLiteral("-1508"),
            QStringLiteral("1040"));
    schritt(f.whatsapp[1], QStringLiteral("Warten"), QStringLiteral("500"));
    schritt(f.whatsapp[1], QStringLiteral("Paste"));
    f.Check_Automatik->setzeStatus(true);
    f.whatsapp[0].aktiv->setzeStatus(true);
    f.whatsapp[1].aktiv->setzeStatus(true);
    f.Check_RufnummernSperren->setzeStatus(true);
    f.IdUDPServer1UDPRead("1#2#3#4#5#6#0301234567#");
    f.naechstenSlotZeigen();

    bool ok = false;
    const QRect fenster = f.frameGeometry();
    a.desktop.zeiger = {fenster.right() + 320, fenster.top() + 140};
    a.desktop.beimPumpen([&] {
        ok = speichern(&f, ziel + QStringLiteral("/aufnahme.png"));
        f.AufnahmeLaeuft = false;
    });
    f.whatsapp[1].click->click();
    return ok;
}

bool nachAbgebrochenemStart(const QString& ziel) {
    Aufnahme a([](const QString& ordner) {
        QFile f(ordner + QStringLiteral("TabelleWA3.txt"));
        if (f.open(QIODevice::WriteOnly))
            f.write("kein Tabellenformat");
    });
    return speichern(a.form.get(), ziel + QStringLiteral("/start-abgebrochen.png"));
}

// Enough calls to fill the log beyond its height, so that its scroll bar has a handle to show
// beside the Clear button; the keyboard focus on "Automatik" shows its focus ring.
bool vollesLog(const QString& ziel) {
    Aufnahme a;
    TForm1& f = *a.form;
    for (int i = 0; i < 40; ++i)
        f.IdUDPServer1UDPRead(QStringLiteral("1#2#3#4#5#6#0301%1#").arg(1000 + i, 4).toLatin1());
    f.Check_Automatik->setFocus(Qt::TabFocusReason);
    return speichern(&f, ziel + QStringLiteral("/log-voll.png"));
}

// A call that could not be typed (no slot active): its mark in the log's bottom strip, beside
// Clear, in red.
bool verpassterAnruf(const QString& ziel) {
    Aufnahme a;
    TForm1& f = *a.form;
    f.benachrichtigung = [](const QString&, const QString&) {};
    f.Check_Automatik->setChecked(true);
    f.IdUDPServer1UDPRead("1#2#3#4#5#6#03012345678#");
    return speichern(&f, ziel + QStringLiteral("/verpasst.png"));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fernwerk"));
    const QString ziel = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    if (!QDir().mkpath(ziel)) {
        std::fprintf(stderr, "fernwerk-screenshots: cannot create %s\n", qPrintable(ziel));
        return 1;
    }
    bool ok = ersterStart(ziel);
    ok = waehrendEinerAufnahme(ziel) && ok;
    ok = nachAbgebrochenemStart(ziel) && ok;
    ok = vollesLog(ziel) && ok;
    ok = verpassterAnruf(ziel) && ok;
    return ok ? 0 : 1;
}
