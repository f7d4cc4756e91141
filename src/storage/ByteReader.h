// Little-endian reads from a byte range that refuse to go past its end. Every length or count
// is checked against the bytes that remain before anything is done with it.
#pragma once

#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace fernwerk {

class ByteReader {
public:
    // fail() is called for every read past the end and must not return.
    using FailFn = void (*)();

    ByteReader(std::string_view bytes, FailFn fail) : bytes_(bytes), fail_(fail) {}

    size_t position() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    void seek(size_t position) { pos_ = position; }

    bool startsWith(std::string_view prefix) const {
        return bytes_.substr(pos_).substr(0, prefix.size()) == prefix;
    }
    void skip(size_t n) {
        need(n);
        pos_ += n;
    }
    std::string_view take(size_t n) {
        need(n);
        const std::string_view part = bytes_.substr(pos_, n);
        pos_ += n;
        return part;
    }
    uint8_t byte() { return static_cast<uint8_t>(take(1)[0]); }
    uint16_t uint16() { return qFromLittleEndian<uint16_t>(take(2).data()); }
    int32_t int32() { return qFromLittleEndian<int32_t>(take(4).data()); }

private:
    void need(size_t n) const {
        if (n > remaining())
            fail_();
    }

    std::string_view bytes_;
    size_t pos_ = 0;
    FailFn fail_;
};

} // namespace fernwerk
