/*
 * Prepares the storage folder a measured program starts from, and finds a UDP port for it.
 * writeDesk puts the settings into one ini file and the rows into two table files, using the
 * storage classes' own save functions for both. freeUdpPort stands apart: its result goes into
 * Desk::port before writeDesk is called, and the folder must be complete before the program
 * starts.
 */
#include "support/Desk.h"

#include "storage/IniDatei.h"
#include "storage/TabellenDatei.h"

#include <QDir>
#include <QUdpSocket>

namespace bench {

using namespace fernwerk;

void writeDesk(const QString& dataHome, const Desk& desk) {
    const QString ordner = dataHome + QStringLiteral("/Fernwerke/");
    QDir().mkpath(ordner);
    IniDatei ini = IniDatei::laden(ordner + QStringLiteral("Einstellungen.ini"));
    const QString boxen = QStringLiteral("Checkboxen"), felder = QStringLiteral("Editfelder"),
                  fenster = QStringLiteral("Hauptfenster");
    ini.schreibeBool(boxen, QStringLiteral("Check_PortAktiv"), true);
    ini.schreibeBool(boxen, QStringLiteral("Check_Automatik"), desk.automatik);
    // Both switches follow from the data: slot 1 is on when it has rows, blocking when
    // blockedNumbers is above 0.
    ini.schreibeBool(boxen, QStringLiteral("Check_WA1Aktiv"), !desk.slot1.empty());
    ini.schreibeBool(boxen, QStringLiteral("Check_RufnummernSperren"), desk.blockedNumbers > 0);
    ini.schreibeGanzzahl(felder, QStringLiteral("cxSpinEdit1"), desk.port);
    ini.schreibeGanzzahl(felder, QStringLiteral("EditSpinKeyDownKeyUpDelay"), 1);
    ini.schreibeGanzzahl(felder, QStringLiteral("EditSpinKey2KeyDelay"), 1);
    ini.schreibeGanzzahl(fenster, QStringLiteral("Left"), desk.left);
    ini.schreibeGanzzahl(fenster, QStringLiteral("Top"), desk.top);
    ini.schreibeGanzzahl(fenster, QStringLiteral("Height"), 462);
    ini.speichern();

    Tabelle wa1(QStringLiteral("Tabelle_WA1"),
                {QStringLiteral("Tabelle_WA1_Befehl"), QStringLiteral("Tabelle_WA1_X"),
                 QStringLiteral("Tabelle_WA1_Y")},
                {QStringLiteral("Befehl"), QStringLiteral("X:"), QStringLiteral("Y:")});
    std::vector<TabellenZeile> zeilen;
    for (const auto& z : desk.slot1)
        zeilen.push_back({{z[0], z[1], z[2]}, {}});
    wa1.ersetzeZeilen(std::move(zeilen));
    SaveToFile(wa1, ordner + QStringLiteral("TabelleWA1.txt"));

    Tabelle sperrliste(QStringLiteral("Tabelle_Sperrliste"),
                       {QStringLiteral("Tabelle_SperrlisteTelefonnummer")},
                       {QStringLiteral("Telefonnummer")});
    std::vector<TabellenZeile> nummern;
    // Padded to six digits: 1000 numbers run from 0301000000 to 0301000999.
    for (int i = 0; i < desk.blockedNumbers; ++i)
        nummern.push_back({{QStringLiteral("0301%1").arg(i, 6, 10, QChar('0'))}, {}});
    sperrliste.ersetzeZeilen(std::move(nummern));
    // Saved even with no numbers, so that a list from an earlier desk in the same folder does not
    // remain.
    SaveToFile(sperrliste, ordner + QStringLiteral("TabelleSperrliste.txt"));
}

int freeUdpPort() {
    QUdpSocket s;
    // Port 0 lets the system choose. The socket closes on return, which frees the port for the
    // program to bind.
    if (!s.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress))
        throw std::runtime_error("no free UDP port");
    return s.localPort();
}

} // namespace bench
