// Builds table files field by field, for the forms and faults the writer never produces.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <optional>
#include <vector>

namespace fernwerk::test {

// "00 05 A1" -> the bytes; blanks are ignored.
inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

class DateiBauer {
public:
    DateiBauer& roh(const QByteArray& bytes) {
        inhalt_ += bytes;
        return *this;
    }
    DateiBauer& byte(uint8_t wert) { return roh(QByteArray(1, static_cast<char>(wert))); }
    DateiBauer& u16(uint16_t wert) { return little(wert); }
    DateiBauer& i32(int32_t wert) { return little(wert); }
    DateiBauer& text8(const QByteArray& text) { return i32(int32_t(text.size())).roh(text); }
    DateiBauer& text16(const QString& text) {
        i32(int32_t(text.size()));
        for (QChar c : text)
            u16(c.unicode());
        return *this;
    }

    // Tag, column count and one text type name per column.
    DateiBauer& datenKopf(int spalten) {
        text8("DataController1").i32(spalten);
        for (int s = 0; s < spalten; ++s)
            text8("TcxStringValueType");
        return *this;
    }
    // A record with the UTF-16 marker; every cell given, unset ones as std::nullopt.
    DateiBauer& satz16(const std::vector<std::optional<QString>>& zellen) {
        roh("DXUFMT").byte(0);
        for (const auto& z : zellen) {
            byte(z ? 0 : 1);
            if (z)
                text16(*z);
        }
        return *this;
    }
    // A record of 8-bit texts behind the given marker ("DXAFMT" or none).
    DateiBauer& satz8(const QByteArray& marker,
                      const std::vector<std::optional<QByteArray>>& zellen) {
        roh(marker).byte(0);
        for (const auto& z : zellen) {
            byte(z ? 0 : 1);
            if (z)
                text8(*z);
        }
        return *this;
    }
    // A row block of the current layout without check byte, height or children.
    DateiBauer& zeile(int32_t datensatz, uint16_t status = 0x0008) {
        i32(datensatz).u16(status);
        return bilder();
    }
    DateiBauer& bilder() { return i32(0).i32(0).i32(-1).i32(-1).i32(-1); }

    // The whole file: the header with the right length, then what was built.
    QByteArray datei(uint16_t version = 5) const {
        return dateiMitLaenge(version, 8 + inhalt_.size());
    }
    QByteArray dateiMitLaenge(uint16_t version, qsizetype laenge) const {
        DateiBauer kopf;
        kopf.u16(0).u16(version).i32(int32_t(laenge));
        return kopf.inhalt_ + inhalt_;
    }

private:
    template <typename T> DateiBauer& little(T wert) {
        char roh_[sizeof(T)];
        qToLittleEndian<T>(wert, roh_);
        return roh(QByteArray(roh_, sizeof(T)));
    }

    QByteArray inhalt_;
};

} // namespace fernwerk::test
