/*
 * Encodes text straight into the gathering buffer and hands full blocks to the device; a last
 * partial block gets there only by calling flush().
 */
#include "storage/ByteWriter.h"

#include <QtEndian>

namespace fernwerk {

void ByteWriter::utf16(const QString& text) {
    if (text.isEmpty())
        return;
    const size_t alt = buffer_.size();
    // Two bytes per code unit, so "abc" adds 6.
    buffer_.resize(alt + 2 * static_cast<size_t>(text.size()));
    qToLittleEndian<char16_t>(text.utf16(), text.size(), buffer_.data() + alt);
    flushIfFull();
}

void ByteWriter::flush() {
    if (buffer_.empty())
        return;
    const auto size = static_cast<qint64>(buffer_.size());
    if (device_.write(buffer_.data(), size) != size)
        fail_();
    buffer_.clear();
}

} // namespace fernwerk
