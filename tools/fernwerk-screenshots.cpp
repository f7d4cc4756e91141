// fernwerk-screenshots <folder>: renders the window in several states as PNG files for a reviewer:
// the first start, a recording in progress (after one call), a startup that stopped at a table
// file it could not read, a day's full log with the keyboard focus on a status box and a missed
// call's mark, on a large screen at 96 dpi; then the window as it opens and maximised, and its
// "Über Fernwerk" box, on smaller and scaled screens. Runs on Qt's offscreen platform with the
// recording desktop and a storage folder of its own, so it touches neither the display nor the
// user's files.
#include "fenster/TForm1.h"
#include "fenster/Tools.h"
#include "platform/fake/FakeDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

using namespace fernwerk;

namespace {

struct Aufnahme {
    QTemporaryDir daten;
    FakeDesktop desktop;
    std::unique_ptr<TForm1> form;
    QStringList fehler;

    // vorbereiten fills the storage folder before the window starts.
    explicit Aufnahme(const std::function<void(const QString& ordner)>& vorbereiten = {}) {
        desktop.datenOrdner = daten.path();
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

// The window on a screen of its own size and scale: as it opens, and maximised.
bool aufBildschirm(const QString& ziel, const QString& name) {
    bool ok = false;
    {
        Aufnahme a;
        ok = speichern(a.form.get(), ziel + QStringLiteral("/%1.png").arg(name));
    }
    {
        Aufnahme a;
        a.form->Btn_Ueber->click();
        auto* box = a.form->findChild<QMessageBox*>(QStringLiteral("UeberFernwerk"));
        ok = box && speichern(box, ziel + QStringLiteral("/%1-ueber.png").arg(name)) && ok;
    }
    Aufnahme a;
    a.form->showMaximized();
    return speichern(a.form.get(), ziel + QStringLiteral("/%1-maximiert.png").arg(name)) && ok;
}

struct Bildschirm {
    int breite = 2560, hoehe = 1600, dpi = 96;
    QString name() const {
        return QStringLiteral("bildschirm-%1x%2-%3dpi").arg(breite).arg(hoehe).arg(dpi);
    }
};

// The offscreen platform's one screen: its size in device pixels and its dpi, which scales the
// window as a desktop's Xft.dpi does.
bool bildschirmEinrichten(const Bildschirm& b, const QTemporaryDir& ordner) {
    QFile datei(ordner.filePath(QStringLiteral("bildschirm.json")));
    if (!datei.open(QIODevice::WriteOnly))
        return false;
    datei.write(QStringLiteral(R"({"screens": [{"name": "Bildschirm", "x": 0, "y": 0, "width": %1,
        "height": %2, "logicalDpi": %3, "logicalBaseDpi": 96, "dpr": 1}]})")
                    .arg(b.breite)
                    .arg(b.hoehe)
                    .arg(b.dpi)
                    .toUtf8());
    datei.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + datei.fileName().toLocal8Bit());
    return true;
}

} // namespace

// Without a screen given: the states on the large screen, then each smaller or scaled screen in a
// process of its own (the platform takes its screen once, when the application starts).
int main(int argc, char** argv) {
    const QStringList argumente = [&] {
        QStringList l;
        for (int i = 1; i < argc; ++i)
            l << QString::fromLocal8Bit(argv[i]);
        return l;
    }();
    const QString ziel = argumente.value(0, QStringLiteral("."));
    std::optional<Bildschirm> eigener;
    if (const auto m =
            QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)@(\\d+)$")).match(argumente.value(1));
        m.hasMatch())
        eigener = Bildschirm{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};

    QTemporaryDir ordner;
    if (!ordner.isValid() || !bildschirmEinrichten(eigener.value_or(Bildschirm{}), ordner)) {
        std::fprintf(stderr, "fernwerk-screenshots: cannot write the screen's settings\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fernwerk"));
    if (!QDir().mkpath(ziel)) {
        std::fprintf(stderr, "fernwerk-screenshots: cannot create %s\n", qPrintable(ziel));
        return 1;
    }
    if (eigener)
        return aufBildschirm(ziel, eigener->name()) ? 0 : 1;

    bool ok = ersterStart(ziel);
    ok = waehrendEinerAufnahme(ziel) && ok;
    ok = nachAbgebrochenemStart(ziel) && ok;
    ok = vollesLog(ziel) && ok;
    ok = verpassterAnruf(ziel) && ok;
    for (const char* bildschirm : {"1920x1080@96", "1366x768@120", "1920x1080@192"}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), {ziel, QString::fromLatin1(bildschirm)});
        ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit &&
             p.exitCode() == 0 && ok;
    }
    return ok ? 0 : 1;
}
