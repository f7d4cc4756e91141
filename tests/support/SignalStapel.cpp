#include "SignalStapel.h"

#include <QObject>

#include <algorithm>
#include <vector>

// Declared by Qt in a private header (qobject_p.h); QtCore exports the function.
struct QSignalSpyCallbackSet {
    using BeginCallback = void (*)(QObject* caller, int signalOrMethodIndex, void** argv);
    using EndCallback = void (*)(QObject* caller, int signalOrMethodIndex);
    BeginCallback signal_begin_callback, slot_begin_callback;
    EndCallback signal_end_callback, slot_end_callback;
};
void qt_register_signal_spy_callbacks(QSignalSpyCallbackSet* callbackSet);

namespace {

thread_local std::vector<const QObject*> stapel;

void signalBeginnt(QObject* caller, int, void**) {
    stapel.push_back(caller);
}

void signalEndet(QObject* caller, int) {
    const auto it = std::find(stapel.rbegin(), stapel.rend(), caller);
    if (it != stapel.rend())
        stapel.erase(std::next(it).base());
}

QSignalSpyCallbackSet haken{signalBeginnt, nullptr, signalEndet, nullptr};

} // namespace

SignalStapel::SignalStapel() {
    stapel.clear();
    qt_register_signal_spy_callbacks(&haken);
}

SignalStapel::~SignalStapel() {
    qt_register_signal_spy_callbacks(nullptr);
    stapel.clear();
}

int SignalStapel::emissionen(const QObject* o) {
    return static_cast<int>(std::count(stapel.begin(), stapel.end(), o));
}

// destroyed() is itself one emission of the object's on the stack when the slot runs.
void SignalStapel::beobachten(QObject* o) {
    QObject::connect(o, &QObject::destroyed, [this](QObject* weg) {
        if (emissionen(weg) > 1)
            ++verstoesse_;
    });
}
