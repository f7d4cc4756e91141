// The client of Fernwerk's GNOME Shell extension, which knows the windows, the pointer, the
// user's idle time and the stop key on GNOME Wayland, where no client may ask the compositor
// for them. Every call is synchronous with a short time limit; a failed one answers nothing.
#pragma once

#include "platform/Desktop.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace fernwerk::gnome {

// The pointer as the shell has it: its place and the held modifiers and buttons.
struct Zeiger {
    Punkt punkt;
    uint32_t maske = 0; // Clutter's modifier mask: Shift 0x1, Control 0x4, Alt 0x8, buttons 0x100..
};

class ShellErweiterung : public QObject {
    Q_OBJECT
public:
    // Whether the extension answers this program; if not, why (the bus's error).
    static bool antwortet(QString* warum = nullptr);

    // A window's place is its frame rectangle: what the screen shows of it, the title bar of a
    // window the shell decorates included, its shadow left out.
    std::optional<FensterLage> fensterBei(Punkt p);
    std::optional<FensterLage> fokusFenster();
    std::optional<std::vector<FensterLage>> fenster();
    std::optional<Zeiger> zeiger();
    std::optional<uint32_t> leerlaufMs();
    bool aktivieren(WindowHandle fenster);
    // Returns once the shell has drawn a frame; false when it did not answer.
    bool bildAbwarten();
    bool stopTasteHalten(bool halten);
    void beiStopTaste(std::function<void()> handler) { stopTaste_ = std::move(handler); }

private slots:
    void stopTasteGedrueckt();

private:
    std::function<void()> stopTaste_;
    bool stopTasteVerbunden_ = false;
};

} // namespace fernwerk::gnome
