// The settings file held in memory: loaded whole, read and changed by section and key the way the
// Windows profile-file functions do it, and written back whole in one atomic step.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace fernwerk {

// A settings file that exists but cannot be read, or cannot be written. what() is the German
// message for the user, UTF-8 encoded.
class IniFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// File format and rules:
// - The text encoding is the file's own, kept on every save: UTF-8 with a byte order mark,
//   UTF-16LE or UTF-16BE with their byte order marks, UTF-16LE or UTF-16BE without one (told by
//   the zero byte beside the first character, which is ASCII in any settings file), UTF-8 without
//   a mark when the whole file is valid UTF-8, otherwise Windows-1252 (the ANSI text the Windows
//   profile functions write). A new file is UTF-8 without a mark. A character that Windows-1252
//   lacks is written there as '?'. A caller that reads the file again within one run passes the
//   encoding of its first reading, so that a file that has changed its look in between (a stray
//   8-bit byte saved away) is not read differently from then on; a byte order mark the file
//   shows still decides.
// - Lines end in LF, CRLF or CR alone, and every line keeps its own ending, a last line without
//   one included. A new line ends the way the file's first line does (CRLF for a new file or one
//   without a line break), and a last line without an ending gets that ending once a line
//   follows it.
// - "[name]" starts a section, "key=value" is a key line; a line whose first non-blank character
//   is ';' is a comment. Section and key names match without regard to letter case; blanks around
//   names and values do not count. Only the first section of a name and, within it, the first line
//   of a key count; later duplicates are kept in the file but never read or changed. Key lines
//   before the first section belong to no section.
// - A value enclosed in a matching pair of double or single quotes is read without them, and the
//   blanks inside the quotes stay. Texts are read up to their first 2047 characters.
// - A write that would not change what the key reads as leaves its line alone, byte for byte
//   (blanks around '=', quotes, the spelling of the number). A write that changes the value
//   changes the key line in place, keeping the file's bytes of the key up to its '=' and replacing
//   everything after it. A new key goes right after the last key line of its section (after the
//   header or the section's last comment when it has none), so trailing blank lines and comments
//   that introduce the next section stay where they are. A new section goes to the end of the
//   file, after a blank line. Every other line keeps its bytes.
// - A written text ends at its first line break or zero character, so a value can never start a
//   line of its own. A text that the read rules would change (blanks at either end, or enclosed in
//   a pair of quotes) is written inside double quotes, so it reads back exactly. A text that
//   equals what the key already reads as (one holding a zero character, or one cut to 2047
//   characters, included) leaves the line alone.
// - Section and key names given to a write must be non-empty, without blanks at either end, line
//   breaks or zero characters; a section name without ']', a key without '=' and not starting
//   with '[' or ';'. Anything else throws std::invalid_argument.
class IniDatei {
public:
    enum class Kodierung {
        Utf8,
        Utf8MitBom,
        Utf16LeMitBom,
        Windows1252,
        Utf16Le,
        Utf16BeMitBom,
        Utf16Be
    };

    // A settings file is a few kilobytes; a larger one is refused as unreadable, so that reading
    // it (about 70 bytes of memory per line) stays small.
    static constexpr qint64 GroessteDatei = 256 * 1024;

    // Reads the file, in the given encoding (unless the file starts with a byte order mark) or,
    // without one, in the one the file shows. A missing
    // file gives an empty settings file for that path; a file that exists but cannot be read (a
    // folder of that name included) or is larger than GroessteDatei throws IniFehler
    // "Aus %s kann nicht gelesen werden".
    static IniDatei laden(const QString& pfad, std::optional<Kodierung> kodierung = std::nullopt);
    // The same from bytes already read, for the file at the path (which is not touched). No size
    // bound: the caller read them.
    static IniDatei ausBytes(QByteArray daten, const QString& pfad,
                             std::optional<Kodierung> kodierung = std::nullopt);
    Kodierung kodierung() const { return kodierung_; }

    const QString& pfad() const { return pfad_; }

    // The stored text, cut to 2047 characters; the default when the key is absent.
    QString liesText(const QString& abschnitt, const QString& schluessel,
                     const QString& vorgabe = QString()) const;
    // The stored value by the integer rule (IniGanzzahl); the default when the key is absent or
    // its value is no such number.
    int32_t liesGanzzahl(const QString& abschnitt, const QString& schluessel,
                         int32_t vorgabe) const;
    // The integer rule with 1 or 0 as default; any value other than 0 is on.
    bool liesBool(const QString& abschnitt, const QString& schluessel, bool vorgabe) const;

    void schreibeText(const QString& abschnitt, const QString& schluessel, const QString& wert);
    // Signed decimal, '-' in front of a negative value.
    void schreibeGanzzahl(const QString& abschnitt, const QString& schluessel, int32_t wert);
    // "1" for on, "0" for off.
    void schreibeBool(const QString& abschnitt, const QString& schluessel, bool wert);

    // Writes the whole file through a temporary file that replaces it only once it is complete:
    // when the save fails, the previous file stays as it was. In a folder where no temporary file
    // can be made, the existing file is written in place. Throws IniFehler
    // "In %s kann nicht geschrieben werden" with the full path of the file.
    void speichern() const;
    // The bytes speichern() writes.
    QByteArray bytes() const;

private:
    enum class Art { Leer, Kommentar, Abschnitt, Schluessel, Sonstige };
    // A stretch of daten_ or namen_.
    struct Stueck {
        qsizetype von = 0;
        qsizetype laenge = 0;
    };
    // A line points into the file's bytes and its name into namen_, so that reading allocates
    // nothing per line.
    struct Zeile {
        Stueck roh;  // the line's bytes, without its line ending
        Stueck ende; // its line ending's bytes; empty for a last line without one
        Art art = Art::Leer;
        Stueck name; // the section's or key's name, blanks removed
    };

    QByteArrayView bytesVon(Stueck stueck) const;
    QStringView nameVon(const Zeile& zeile) const;
    Stueck anhaengen(QByteArrayView bytes);
    QString dekodieren(QByteArrayView roh) const;
    QString textAmStueck(qsizetype anfang, qsizetype stopp) const;
    QByteArray kodieren(const QString& text) const;
    void bestimmeArt(Zeile& zeile, QStringView text);
    Zeile neueZeile(const QString& text);
    void einlesen(QByteArray daten, std::optional<Kodierung> vorgabe);
    template <qsizetype Einheit> void zeilenSchneiden(qsizetype anfang, qsizetype stopp);
    bool utf16() const;
    std::optional<size_t> abschnittIndex(const QString& abschnitt) const;
    size_t abschnittEnde(size_t kopf) const;
    void einfuegen(size_t vor, Zeile zeile);
    // Where a key is: its section's header and its line, each when there is one.
    struct Fundstelle {
        std::optional<size_t> kopf;
        std::optional<size_t> schluessel;
    };
    Fundstelle finde(const QString& abschnitt, const QString& schluessel) const;
    std::optional<QString> liesWert(const QString& abschnitt, const QString& schluessel) const;
    QString wertVon(const Zeile& zeile) const;
    QString textVon(const Zeile& zeile) const;
    void schreibeWert(const QString& abschnitt, const QString& schluessel, const QString& wert);
    void setzeWert(const Fundstelle& f, const QString& abschnitt, const QString& schluessel,
                   const QString& wert);

    QString pfad_;
    Kodierung kodierung_ = Kodierung::Utf8;
    // The file's bytes as read, then the bytes of lines written since; only ever appended to.
    QByteArray daten_;
    QString namen_;            // the names of sections and keys, one after the other
    Stueck zeilenEnde_;        // the ending of new lines, in the file's encoding
    QByteArray ungeradesEnde_; // a UTF-16 file's odd last byte
    std::vector<Zeile> zeilen_;
    std::vector<size_t> koepfe_; // the lines that start a section, in order
};

} // namespace fernwerk
