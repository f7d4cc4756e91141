// The window by keyboard and for assistive tools: the order in which Tab walks the controls,
// a one-line tooltip for each and the names screen readers announce; and the menu of named keys
// that the Paste buttons open by a right click or the menu key.
#include "fenster/Steuerelementbau.h"

#include "editor/Schrittzeilen.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace fernwerk {

namespace {

// Gives one control both its texts. The pointer is used unchecked, so the controls must have been
// built before BedienungEinrichten runs.
void beschreiben(QWidget* w, const QString& name, const QString& hilfe) {
    w->setAccessibleName(name);
    w->setToolTip(hilfe);
}

// A named key's row is appended from the Paste button's context menu: the slot's group has no room
// for a fifth button at its designed size.
void tastenMenue(TForm1& f, int n) {
    // Slots count from 1, the array from 0: slot 3 is whatsapp[2]. The menu's actions keep this
    // reference, so it must stay valid as long as the menu can be opened.
    WhatsappSlot& s = f.whatsapp[static_cast<size_t>(n - 1)];
    // The button is the menu's parent and deletes it along with itself.
    auto* menue = new QMenu(s.paste);
    // One action for each named key. The lambda copies n and t, which are gone by the time a key
    // is picked, but reads the table and its columns through s at that moment. Passing f as the
    // context ends the connection when the window is destroyed.
    for (const Taste t : AlleTasten)
        menue->addAction(QStringLiteral("Taste ") + TastenName(t), &f, [&f, &s, n, t] {
            f.benutzerAktion([&] { TasteZeileAnhaengen({n, s.tabelle, s.befehl, s.x, s.y}, t); });
        });
    // Qt emits customContextMenuRequested only under this policy; with the default one the signal
    // below would stay silent and the menu would not open.
    s.paste->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal reports the position in the button's own coordinates, while popup expects screen
    // coordinates, hence the mapping. popup returns at once instead of waiting for a choice as
    // exec does.
    QObject::connect(s.paste, &QWidget::customContextMenuRequested, menue,
                     [menue, b = s.paste](QPoint p) { menue->popup(b->mapToGlobal(p)); });
}

} // namespace

// Tab follows the window as it is read: the top strip from left to right, the six slots, the
// block list, the log; then it starts again at the port.
void BedienungEinrichten(TForm1& f) {
    beschreiben(f.cxSpinEdit1, QStringLiteral("Port"),
                QStringLiteral("UDP-Port, an den die Telefonanlage ihre Anrufe schickt"));
    beschreiben(f.Check_PortAktiv, QStringLiteral("Port Aktiv"),
                QStringLiteral("Empfang der Anrufe auf dem Port ein- oder ausschalten"));
    beschreiben(
        f.Check_Automatik, QStringLiteral("Automatik"),
        QStringLiteral("Rufnummer jedes Anrufs in das nächste aktive Whatsapp-Fenster eingeben"));
    beschreiben(f.EditText_RufnummernPrafix, QStringLiteral("Präfix"),
                QStringLiteral("Text, der mit „Voranstellen“ eine führende 0 der Rufnummer "
                               "ersetzt"));
    beschreiben(f.Check_VorneAnstellen, QStringLiteral("Voranstellen"),
                QStringLiteral("Eine führende 0 der Rufnummer durch das Präfix ersetzen"));
    beschreiben(f.EditSpin_WarteZeit1, QStringLiteral("Abstand Andere"),
                QStringLiteral("Wird gespeichert, wirkt aber auf keinen Anruf"));
    beschreiben(f.Check_DebugNachrichten, QStringLiteral("Debug Nachrichten"),
                QStringLiteral("Jeden Schritt eines Anrufs im Protokoll zeigen"));
    beschreiben(f.EditSpinKeyDownKeyUpDelay, QStringLiteral("Key down Key up"),
                QStringLiteral("Millisekunden zwischen Drücken und Loslassen einer Taste"));
    beschreiben(f.EditSpinKey2KeyDelay, QStringLiteral("Key > Key"),
                QStringLiteral("Millisekunden nach jeder Taste bis zur nächsten"));
    beschreiben(f.Check_FensterVorholen, QStringLiteral("Fenster nach vorn holen"),
                QStringLiteral("Verdeckten, minimierten oder verschobenen Messenger beim Anruf "
                               "nach vorn holen"));

    // The sequence of this list alone decides the Tab order; the order of the calls above has no
    // influence on it. A new control needs an entry here as well as a description.
    std::vector<QWidget*> reihe = {f.cxSpinEdit1,
                                   f.Check_PortAktiv,
                                   f.Check_Automatik,
                                   f.EditText_RufnummernPrafix,
                                   f.Check_VorneAnstellen,
                                   f.EditSpin_WarteZeit1,
                                   f.Check_DebugNachrichten,
                                   f.EditSpinKeyDownKeyUpDelay,
                                   f.EditSpinKey2KeyDelay,
                                   f.Check_FensterVorholen};

    for (int n = 1; n <= SlotAnzahl; ++n) {
        const WhatsappSlot& s = f.whatsapp[n - 1];
        // The number becomes part of each accessible name, such as "Click Whatsapp 3"; without it
        // a screen reader would announce the same button names for every slot.
        const QString slot = QStringLiteral("Whatsapp %1").arg(n);
        beschreiben(s.ansicht, QStringLiteral("Schritte ") + slot,
                    QStringLiteral("Schritte von %1, von oben nach unten abgespielt; "
                                   "Strg+Entf löscht eine Zeile")
                        .arg(slot));
        beschreiben(s.click, QStringLiteral("Click ") + slot,
                    QStringLiteral("Klick aufnehmen: danach auf die Zielstelle klicken oder dort "
                                   "Alt+1 drücken"));
        // Once per slot only: a second call would connect a second menu to the same button, and a
        // right click would open both.
        tastenMenue(f, n);
        // The tooltip mentions the right click because a button gives no visible sign of having a
        // context menu.
        beschreiben(s.paste, QStringLiteral("Paste ") + slot,
                    QStringLiteral("Schritt anhängen, der die Rufnummer tippt; Rechtsklick: "
                                   "Schritt für eine Taste"));
        beschreiben(s.warten, QStringLiteral("Warten ") + slot,
                    QStringLiteral("Schritt anhängen, der 500 Millisekunden wartet"));
        beschreiben(s.loeschen, QStringLiteral("Löschen ") + slot,
                    QStringLiteral("Den markierten Schritt löschen"));
        beschreiben(
            s.aktiv, QStringLiteral("Aktiv ") + slot,
            QStringLiteral("%1 im Wechsel mit den anderen aktiven für Anrufe benutzen").arg(slot));
        // Six entries per slot follow the ten of the top strip, so slot 1 takes indexes 10 to 15
        // and slot 2 takes 16 to 21.
        reihe.insert(reihe.end(), {s.ansicht, s.click, s.paste, s.warten, s.loeschen, s.aktiv});
    }

    beschreiben(f.Tabelle_SperrlisteAnsicht, QStringLiteral("Rufnummern Sperre"),
                QStringLiteral("Gesperrte Rufnummern; ein Doppelklick leert die Liste"));
    beschreiben(f.Btn_RufnummernSperreClear, QStringLiteral("Clear Rufnummern Sperre"),
                QStringLiteral("Die Liste der gesperrten Rufnummern leeren"));
    beschreiben(f.Check_RufnummernSperren, QStringLiteral("Rufnummern Sperren"),
                QStringLiteral("Jede Rufnummer nur beim ersten Anruf eingeben, danach sperren"));
    beschreiben(f.cxMemo1, QStringLiteral("Protokoll"),
                QStringLiteral("Protokoll der Anrufe; es wird nicht gespeichert"));
    beschreiben(f.Btn_Clear, QStringLiteral("Clear Protokoll"),
                QStringLiteral("Das Protokoll leeren"));
    reihe.insert(reihe.end(), {f.Tabelle_SperrlisteAnsicht, f.Btn_RufnummernSperreClear,
                               f.Check_RufnummernSperren, f.cxMemo1, f.Btn_Clear});

    // Each call places the second control directly behind the first, so the pairs have to be
    // linked from front to back: first and second, second and third, and so on. With six slots the
    // list holds 51 controls, which makes 50 calls. Writing i + 1 < size() rather than i < size()
    // - 1 avoids unsigned wraparound should the list ever be empty.
    for (size_t i = 0; i + 1 < reihe.size(); ++i)
        QWidget::setTabOrder(reihe[i], reihe[i + 1]);
}

} // namespace fernwerk
