// The desktop on Windows: the Win32 calls of WinApi and its keyboard, with QString conversion, the
// stop key's hotkey message taken from Qt's native event stream, and the application's
// deactivation as Qt reports it.
#pragma once

#include "platform/Desktop.h"
#include "platform/win32/Tastatur.h"
#include "platform/win32/WinApi.h"

#include <QObject>

#include <array>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace fernwerk {

class Win32Desktop : public Desktop {
public:
    // Needs the application object for the hotkey and deactivation events.
    Win32Desktop();
    ~Win32Desktop() override;

    // A Windows session always has its desktop; kept for the program entry, which asks every
    // backend before the application object exists.
    static bool available(QString* why);

    void click(Punkt p) override;
    // Windows does not repeat injected keys: a key held for any time types once.
    bool pressCharacter(QChar c) override;
    void releaseCharacter(QChar c) override;
    void pressKey(Taste taste) override;
    void releaseKey(Taste taste) override;
    void releaseAll() override;

    Punkt pointer() override;
    EingabeZustand userInput() override;
    bool rightControlHeld() override;

    FensterInfo windowAt(Punkt p) override;
    FensterInfo focusedWindow() override;
    std::vector<FensterLage> windows() override;
    std::optional<FensterLage> placement(WindowHandle window) override;
    bool bringForward(WindowHandle window) override;
    void activateOwnWindow(WindowHandle window) override;
    void setDeactivationHandler(std::function<void()> handler) override;

    // Alt+1 as a hotkey of the program's window, named by the atom "MyHotKey_1", for the
    // program's life.
    void setStopKeyHandler(std::function<void()> handler) override;
    bool holdStopKey(WindowHandle ownWindow) override;

    uint32_t ticks() override;
    void sleep(uint32_t milliseconds) override;
    void waitForEvents(uint32_t milliseconds) override;
    void processEvents() override;

    QString dataFolder() override;
    // The same folder without a backend, for the command-line tools.
    static QString commonAppDataFolder();
    void setClipboardText(const QString& text) override;

private:
    class HotkeyFilter;
    bool takeHotkey(const void* nativeMessage);

    win32::WinApi api_;
    win32::Tastatur tastatur_{api_};
    std::array<uint8_t, std::tuple_size_v<decltype(AlleTasten)>> virtuelleTasten_{}; // by Taste
    QObject context_; // owns the Qt connections; they end with the backend
    std::unique_ptr<HotkeyFilter> filter_;
    std::optional<uint32_t> stopKeyId_; // the hotkey's id while it is registered
    std::function<void()> stopKeyHandler_;
    std::function<void()> deactivationHandler_;
};

} // namespace fernwerk
