// Fuzzes the settings file reader and writer with arbitrary file contents: whatever the file
// holds, values written are read back unchanged after a save, and other keys keep their values,
// when the file is read again in the encoding of its first reading, as the program does. The
// bytes stay in memory (the ones a save writes): the disk is the unit tests' business, and a
// save's fsync would cut the fuzzer to a hundred inputs a second.
#include "storage/IniDatei.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fernwerk::IniDatei;
    // The program refuses a larger file before parsing it.
    if (size > size_t(IniDatei::GroessteDatei))
        return 0;
    const QString pfad = QStringLiteral("Einstellungen.ini");
    IniDatei ini = IniDatei::ausBytes(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), pfad);
    const QString vorher = ini.liesText(QStringLiteral("Editfelder"), QStringLiteral("cxLabel9"));
    const int32_t zahl = ini.liesGanzzahl(QStringLiteral("Editfelder"), QStringLiteral("x"), 7);
    ini.schreibeGanzzahl(QStringLiteral("Checkboxen"), QStringLiteral("Check_Automatik"), -12);
    ini.schreibeText(QStringLiteral("Editfelder"), QStringLiteral("EditText_RufnummernPrafix"),
                     QStringLiteral(" +49 \"x\" "));

    const IniDatei wieder = IniDatei::ausBytes(ini.bytes(), pfad, ini.kodierung());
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
