// The title rule on titles as browsers and messengers write them: the messenger's page is still
// found after its counter, its open chat or the browser's name changed; another page of the same
// browser is not.
#include "automation/TitelRegel.h"

#include <gtest/gtest.h>

using namespace fernwerk;

TEST(TitelRegel, TheMessengersPageIsFoundAndNoOtherPage) {
    const struct {
        const char* aufgenommen;
        const char* jetzt;
        bool passt;
    } faelle[] = {
        // Firefox (an em dash on Linux, a hyphen on Windows)
        {"WhatsApp — Mozilla Firefox", "(3) WhatsApp — Mozilla Firefox", true},
        {"(1) WhatsApp — Mozilla Firefox", "WhatsApp — Mozilla Firefox", true},
        {"WhatsApp - Mozilla Firefox", "[2] WhatsApp - Mozilla Firefox", true},
        {"WhatsApp — Mozilla Firefox", "Kunden — Mozilla Firefox", false},
        {"WhatsApp — Mozilla Firefox", "Mozilla Firefox", false},
        {"WhatsApp — Mozilla Firefox", "(3) Kunden — Mozilla Firefox", false},
        // the open chat changes
        {"Anna | WhatsApp – Chromium", "Bernd | WhatsApp – Chromium", true},
        {"Anna | WhatsApp - Mozilla Firefox", "(2) Bernd | WhatsApp - Mozilla Firefox", true},
        {"Anna | WhatsApp – Chromium", "Bernd | Kundenportal – Chromium", false},
        // Chromium, Chrome, Edge (with its profile and its zero-width space)
        {"WhatsApp - Google Chrome", "* (12) WhatsApp - Google Chrome", true},
        {"WhatsApp - Google Chrome", "Posteingang - Google Chrome", false},
        {"WhatsApp – Chromium", "WhatsApp (99+) – Chromium", true},
        {"WhatsApp - Microsoft\u200B Edge", "(4) WhatsApp - Microsoft Edge", true},
        {"WhatsApp - Microsoft\u200B Edge", "Neuer Tab - Microsoft\u200B Edge", false},
        // native applications
        {"WhatsApp", "(5) WhatsApp", true},
        {"WhatsApp", "whatsapp", true},
        {"Telegram", "Telegram (3)", true},
        {"Telegram", "Einstellungen", false},
        {"Signal", "Signal · Anna", true},
        // German umlauts, compared without case
        {"Bürotelefon · Nachrichten", "(1) BÜROTELEFON · Nachrichten", true},
        {"Jörg Müller · Nachrichten", "(2) JÖRG MÜLLER · Nachrichten", true},
        {"Jörg Müller · Nachrichten", "Jorg Muller · Nachrichten", false},
        // separators only count with their spaces
        {"Wiki-Seite - Mozilla Firefox", "Wiki - Mozilla Firefox", false},
        // a point recorded without a title is not checked by it
        {"", "Kunden - Mozilla Firefox", true},
        {"", "", true},
        {"WhatsApp", "", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.aufgenommen) + " / " + f.jetzt);
        EXPECT_EQ(TitelPasst(QString::fromUtf8(f.aufgenommen), QString::fromUtf8(f.jetzt)),
                  f.passt);
    }
}
