// Little-endian writes to a device, gathered into large blocks so that a table of many rows
// costs few device writes. fail() is called for every write the device does not take whole.
#pragma once

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace fernwerk {

class ByteWriter {
public:
    using FailFn = void (*)();

    ByteWriter(QIODevice& device, FailFn fail) : device_(device), fail_(fail) {
        buffer_.reserve(blockSize + 1024);
    }

    void bytes(std::string_view data) {
        buffer_.append(data);
        flushIfFull();
    }
    void byte(uint8_t value) { bytes(std::string_view(reinterpret_cast<const char*>(&value), 1)); }
    void uint16(uint16_t value) { little(value); }
    void int32(int32_t value) { little(value); }
    // The text's UTF-16 code units, little-endian, without count or terminator.
    void utf16(const QString& text);

    void flush();

private:
    template <typename T> void little(T value) {
        char raw[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            raw[i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
        bytes(std::string_view(raw, sizeof(T)));
    }
    void flushIfFull() {
        if (buffer_.size() >= blockSize)
            flush();
    }

    static constexpr size_t blockSize = 256 * 1024;
    QIODevice& device_;
    FailFn fail_;
    std::string buffer_;
};

} // namespace fernwerk
