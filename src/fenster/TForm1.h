// The program's one window: its controls in their fixed creation order, the window's fields and
// every handler. The handlers live in files by concern (call handling, step editing, settings,
// startup); this header is the window as a whole.
#pragma once

#include "automation/Anrufablauf.h"
#include "editor/Aufnahmen.h"
#include "fenster/Hauptfenster.h"
#include "fenster/WaylandHinweis.h"
#include "model/SchrittTabelle.h"
#include "model/Tabelle.h"
#include "platform/Desktop.h"
#include "steuerelemente/CheckBox.h"
#include "steuerelemente/HotkeyFeld.h"
#include "steuerelemente/LogFeld.h"
#include "steuerelemente/TabellenAnsicht.h"

#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace fernwerk {

class Rollbereich;
class Speicherstand;
class UdpEmpfaenger;

// The controls of one automation slot.
struct WhatsappSlot {
    QGroupBox* gruppe = nullptr;
    Tabelle* tabelle = nullptr;
    TabellenAnsicht* ansicht = nullptr;
    Spalte befehl, x, y;
    QPushButton* click = nullptr;
    QPushButton* paste = nullptr;
    QPushButton* loeschen = nullptr;
    CheckBox* aktiv = nullptr;
    QPushButton* warten = nullptr;
};

// One entry of the window's creation order.
struct Steuerelement {
    enum class Art {
        Memo,
        Button,
        Gruppe,
        HotkeyFeld,
        CheckBox,
        Label,
        Tabelle,
        Spalte,
        SpinEdit,
        TextEdit,
        UdpServer
    };
    QString name;
    Art art;
    QObject* objekt; // the widget, model or listener; the table for a column
};

class TForm1 : public QWidget, public Hauptfenster {
    Q_OBJECT
public:
    static constexpr int DesignBreite = 1165;
    static constexpr int DesignHoehe = 462;
    static inline const QColor Rot{255, 0, 0};
    static inline const QColor Gruen{0, 128, 0};
    // The Click button of a slot whose recording runs, and the group of the next call's slot.
    static inline const QColor AufnahmeFarbe{255, 190, 0};
    static inline const QColor NaechsterSlotFarbe{185, 215, 255};

    // Builds every control with its design values; runs no handler. FormCreate is separate so
    // that the program entry runs it after creation, before showing the window.
    explicit TForm1(Desktop& desktop, QWidget* parent = nullptr);
    ~TForm1() override;

    // Startup and shutdown. starten() runs FormCreate under the error display and returns
    // whether it completed.
    void FormCreate();
    bool starten() override;
    void FormCloseQuery(bool& CanClose);
    // For a close request that ends the program: the listener stops, and calls already received
    // (waiting behind a running replay) are dropped. The box "Port Aktiv" keeps its state.
    void AnrufeBeenden();

    // Clearing the log.
    void Btn_ClearClick();

    // Marks the group of the slot that the next call goes to; none while "Automatik" is off or
    // no slot is active.
    void naechstenSlotZeigen();

    // Call handling: the call's use case with the window's settings of this moment.
    void IdUDPServer1UDPRead(const QByteArray& daten);
    // The typing delays, read from their fields at every key.
    Tippverzoegerung tippVerzoegerung() const;

    // Step editing and the stop hotkey.
    void Btn_TabelleWA1ClickClick(QObject* sender);
    void Btn_TabelleWA1PasteClick(QObject* sender);
    void Btn_TabelleWA1WartenClick(QObject* sender);
    void Btn_TabelleWA1LoeschenClick(QObject* sender);
    void WMHotKey();
    void DeactivateApp();
    void HotkeyRegistrieren();
    // Whether the window is one of this program's: the main window (with an open cell editor,
    // which lies inside it), a dialog, a menu.
    bool EigenesFenster(const FensterInfo& fenster) const;

    // The application each recorded click point was recorded on, by slot and point.
    KlickAnwendungen klickAnwendungen;

    // Settings and tables on disk.
    QString SpeicherPfad();
    void EinstellungenLaden();
    void EinstellungenSpeichern();

    // Runs a user action; an error that escapes it goes to the error display.
    void benutzerAktion(const std::function<void()>& aktion);
    // Shows an error: a message box with the error icon, OK and the program's title.
    // Replaceable so that tests can record instead.
    std::function<void(const QString& text)> fehlerAnzeige;
    // Shows a warning the same way, with the warning icon.
    std::function<void(const QString& text)> hinweisAnzeige;
    // Tells the user outside the window (a desktop notification); replaceable for tests.
    std::function<void(const QString& titel, const QString& text)> benachrichtigung;

    // On a Wayland session where the program cannot type: Automatik types no call, the log line
    // says why and how to change it, and the same in a box once the window is shown.
    void waylandHinweisGeben(WaylandLage lage) override;

    // The window for the process around it.
    void zeigen() override { show(); }
    void nachVornHolen() override;
    void schliessenAnfragen() override;
    void beiSignalBeenden() override;
    QString speicherordner() override { return SpeicherPfad(); }
    void protokollieren(const QString& zeile) override;
    std::optional<uint16_t> empfangsPort() const override;

    Desktop& desktop() { return desktop_; }
    const std::vector<Steuerelement>& erstellungsReihenfolge() const { return reihenfolge_; }
    std::array<Tabelle*, SlotAnzahl + 1> alleTabellen() const; // block list, then the slots
    QString logText() const;

    // Fields of the window.
    QString VersionsNummer;
    int32_t AktivesWhatsapp = 0;
    bool AufnahmeLaeuft = false;

    // Controls, in creation order.
    LogFeld* cxMemo1 = nullptr;
    QPushButton* Btn_Clear = nullptr;
    QGroupBox* cxGroupBox9 = nullptr;
    std::array<HotkeyFeld*, 9> HotKey{}; // HotKey1 ... HotKey9
    CheckBox* Check_Automatik = nullptr;
    QLabel* cxLabel1 = nullptr;
    QGroupBox* cxGroupBox10 = nullptr;
    std::array<WhatsappSlot, SlotAnzahl> whatsapp{};
    QSpinBox* EditSpin_WarteZeit1 = nullptr;
    QGroupBox* cxGroupBox3 = nullptr;
    QGroupBox* cxGroupBox4 = nullptr;
    Tabelle* Tabelle_Sperrliste = nullptr;
    TabellenAnsicht* Tabelle_SperrlisteAnsicht = nullptr;
    Spalte Tabelle_SperrlisteTelefonnummer;
    QPushButton* Btn_RufnummernSperreClear = nullptr;
    CheckBox* Check_RufnummernSperren = nullptr;
    QGroupBox* cxGroupBox5 = nullptr;
    QLabel* cxLabel2 = nullptr;
    QSpinBox* cxSpinEdit1 = nullptr;
    CheckBox* Check_PortAktiv = nullptr;
    CheckBox* Check_VorneAnstellen = nullptr;
    QLineEdit* EditText_RufnummernPrafix = nullptr;
    CheckBox* Check_DebugNachrichten = nullptr;
    QGroupBox* cxGroupBox12 = nullptr;
    QSpinBox* EditSpinKeyDownKeyUpDelay = nullptr;
    QSpinBox* EditSpinKey2KeyDelay = nullptr;
    QLabel* cxLabel3 = nullptr;
    QLabel* cxLabel4 = nullptr;
    UdpEmpfaenger* IdUDPServer1 = nullptr;
    // Whether a replay brings the messenger forward when it is not on top at a recorded point. Not
    // one of the designed controls: it sits in the free part of the top row, on by default, and
    // keeps its state under a settings key of its own.
    CheckBox* Check_FensterVorholen = nullptr;
    // The last call that was meant to be typed and was not, in the log's bottom strip; hidden
    // once a call is typed again.
    QLabel* Label_VerpassterAnruf = nullptr;
    // Opens "Über Fernwerk"; not one of the designed controls either: it sits in the top row's
    // free end and is left out of the keyboard's walk.
    QPushButton* Btn_Ueber = nullptr;
    // Holds every control but the log and its strip at their designed positions; it scrolls where
    // the window is smaller than they need.
    Rollbereich* rollbereich = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    // Handlers reached only through the window's own controls.
    void Btn_RufnummernSperreClearClick();
    void Tabelle_SperrlisteDblClick();
    void Check_PortAktivPropertiesChange();

    void steuerelementeErstellen();
    void handlerVerbinden();
    SchrittTabelle schrittTabelle(int slot) const;
    Anrufeinstellungen anrufeinstellungen() const;
    Anrufablauf anrufablauf();
    void anrufVerpasst(const QString& nummer, const QString& grund);
    void verpasstAnzeigen(const QString& text);
    const WhatsappSlot* slotVonKnopf(const QObject* sender, const QString& art) const;
    void setzeHoehe(int hoehe);
    // Keeps the window, frame included, on the screen it is on; see TForm1Passung.cpp.
    void einpassen(bool beimOeffnen);
    void rahmenPruefen();
    void mindestGroesseSetzen();
    Aufnahmen aufnahmenBinden();
    bool stopTasteHalten(bool halten);
    void startAbbruchZeigen();
    std::unique_ptr<Speicherstand> speicherstandBinden();
    void statusFarbeSetzen(CheckBox* box);
    // Runs the call once the event loop runs, that is after the program entry has shown the
    // window.
    void nachDemZeigen(std::function<void()> aufruf);

    Desktop& desktop_;
    std::vector<Steuerelement> reihenfolge_;
    bool deaktivierungEingehaengt_ = false;
    bool startLaeuft_ = false;               // FormCreate is running
    bool hotkeyEingerichtet_ = false;        // HotkeyRegistrieren has run
    int abspielTiefe_ = 0;                   // replays running (nested by calls during waits)
    std::optional<WaylandLage> ohneEingabe_; // a Wayland session the program cannot type on
    Aufnahmen aufnahmen_ = aufnahmenBinden();
    int markierterSlot_ = 0;
    std::unique_ptr<Speicherstand> speicherstand_; // made once the controls are there
    // What the screen leaves the window inside its frame; unlimited until the window is shown.
    QSize platz_{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // Since the window was last shown: the window manager has mapped it, its frame has been seen.
    bool abgebildet_ = false;
    bool rahmenGesehen_ = false;
    // It was to open with its top left corner beyond the screen's edges.
    bool eckeDraussen_ = false;
    bool bildschirmVerbunden_ = false;
};

} // namespace fernwerk
