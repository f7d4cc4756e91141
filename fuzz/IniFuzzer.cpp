// Fuzzes the settings file reader and writer with arbitrary file contents: whatever the file
// holds, values written are read back unchanged after a save, and other keys keep their values,
// when the file is read again in the encoding of its first reading, as the program does.
#include "storage/IniDatei.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir ordner;
    const QString pfad = ordner.path() + QStringLiteral("/Einstellungen.ini");
    {
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    using fernwerk::IniDatei;
    IniDatei ini;
    try {
        ini = IniDatei::laden(pfad);
    } catch (const fernwerk::IniFehler&) {
        if (size <= size_t(IniDatei::GroessteDatei))
            std::abort();
        return 0;
    }
    const QString vorher = ini.liesText(QStringLiteral("Editfelder"), QStringLiteral("cxLabel9"));
    const int32_t zahl = ini.liesGanzzahl(QStringLiteral("Editfelder"), QStringLiteral("x"), 7);
    ini.schreibeGanzzahl(QStringLiteral("Checkboxen"), QStringLiteral("Check_Automatik"), -12);
    ini.schreibeText(QStringLiteral("Editfelder"), QStringLiteral("EditText_RufnummernPrafix"),
                     QStringLiteral(" +49 \"x\" "));
    ini.speichern();

    const IniDatei wieder = IniDatei::laden(pfad, ini.kodierung());
    if (wieder.liesGanzzahl(QStringLiteral("checkboxen"), QStringLiteral("check_automatik"), 0) !=
            -12 ||
        wieder.liesText(QStringLiteral("Editfelder"),
                        QStringLiteral("EditText_RufnummernPrafix")) !=
            QStringLiteral(" +49 \"x\" ") ||
        wieder.liesText(QStringLiteral("Editfelder"), QStringLiteral("cxLabel9")) != vorher ||
        wieder.liesGanzzahl(QStringLiteral("Editfelder"), QStringLiteral("x"), 7) != zahl)
        std::abort();
    return 0;
}
