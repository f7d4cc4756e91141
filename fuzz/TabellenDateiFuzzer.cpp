// Feeds arbitrary bytes to the table reader, as a step table and as a block list. Beyond the
// sanitizers it checks what the reader promises: a refused stream leaves the table as it was
// (refused by the header) or empty, whatever it accepts is written and read back unchanged, and
// the memory the read holds at its peak stays within a small multiple of the stream's size.
#include "storage/TabellenDatei.h"

#include <QBuffer>
#include <QtEndian>

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace fernwerk;

namespace {

std::unique_ptr<Tabelle> neueTabelle(int spalten) {
    QStringList namen;
    for (int s = 0; s < spalten; ++s)
        namen << QString("Spalte%1").arg(s);
    return std::make_unique<Tabelle>("Tabelle", namen, namen);
}

QByteArray speichern(const Tabelle& tabelle) {
    QBuffer puffer;
    puffer.open(QIODevice::ReadWrite);
    SaveToStream(tabelle, puffer);
    return puffer.data();
}

void pruefe(bool bedingung) {
    if (!bedingung)
        std::abort();
}

// Bytes allocated and not yet freed while a read runs, and their peak: rows that each decode a
// shared record of their own, or bookkeeping per record, show here long before the RSS limit.
std::atomic<bool> zaehlen{false};
std::atomic<int64_t> belegt{0};
std::atomic<int64_t> spitze{0};

void beiMalloc(const volatile void*, size_t groesse) {
    if (!zaehlen.load(std::memory_order_relaxed))
        return;
    const int64_t jetzt = belegt += static_cast<int64_t>(groesse);
    int64_t bisher = spitze.load(std::memory_order_relaxed);
    while (jetzt > bisher && !spitze.compare_exchange_weak(bisher, jetzt)) {
    }
}

void beiFree(const volatile void* zeiger) {
    if (zeiger && zaehlen.load(std::memory_order_relaxed))
        belegt -= static_cast<int64_t>(__sanitizer_get_allocated_size(zeiger));
}

// The reader's own bound: the stream's bytes once, decoded texts at most twice their bytes, a
// table entry per row, and a little fixed. A refused stream may have built as many rows as its
// bytes hold, each taking 20 bytes of it at least.
int64_t grenze(size_t bytes, int64_t zeilen) {
    return 3 * int64_t(bytes) + 400 * zeilen + 16 * 1024;
}

void eineTabelle(const QByteArray& bytes, int spalten) {
    const std::vector<TabellenZeile> vorher = {{{QString("vorher")}, {}}};
    auto t = neueTabelle(spalten);
    t->ersetzeZeilen(vorher);

    QBuffer puffer;
    puffer.setData(bytes);
    puffer.open(QIODevice::ReadOnly);
    belegt = 0;
    spitze = 0;
    zaehlen = true;
    try {
        LoadFromStream(*t, puffer);
        zaehlen = false;
    } catch (const TabellenDateiFehler&) {
        zaehlen = false;
        pruefe(spitze <= grenze(size_t(bytes.size()), bytes.size() / 20));
        const bool kopfAbgelehnt =
            bytes.size() < 8 || qFromLittleEndian<int32_t>(bytes.constData() + 4) != bytes.size();
        pruefe(kopfAbgelehnt ? t->anzahlZeilen() == 1 && t->zeilen()[0].zellen[0] == "vorher"
                             : t->anzahlZeilen() == 0);
        return;
    }

    pruefe(spitze <= grenze(size_t(bytes.size()), t->anzahlZeilen()));

    const QByteArray geschrieben = speichern(*t);
    auto wieder = neueTabelle(spalten);
    QBuffer zurueck;
    zurueck.setData(geschrieben);
    zurueck.open(QIODevice::ReadOnly);
    LoadFromStream(*wieder, zurueck); // an error here escapes and counts as a finding
    pruefe(wieder->zeilen() == t->zeilen());
    pruefe(speichern(*wieder) == geschrieben);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(beiMalloc, beiFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    eineTabelle(bytes, 3);
    eineTabelle(bytes, 1);
    return 0;
}
