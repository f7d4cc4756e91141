/*
 * Held lines are stored as functions and run only on release, so whatever they capture must stay
 * valid until then.
 */
#include "steuerelemente/LogFeld.h"

namespace fernwerk {

void LogFeld::zeileVormerken(std::function<QString()> zeile) {
    if (gehalten_)
        wartend_.append(std::move(zeile));
    else
        appendPlainText(zeile());
}

void LogFeld::zurueckhalten() {
    if (gehalten_)
        return;
    gehalten_ = true;
    QMetaObject::invokeMethod(
        this, [this] { freigeben(); }, Qt::QueuedConnection);
}

void LogFeld::freigeben() {
    gehalten_ = false;
    // Emptied before the loop, so lines held anew meanwhile don't alter the list being walked.
    const auto zeilen = std::exchange(wartend_, {});
    for (const auto& zeile : zeilen)
        appendPlainText(zeile());
}

} // namespace fernwerk
