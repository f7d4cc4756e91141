// The test's own pointer and keyboard on the GNOME session, through mutter's remote desktop:
// what a user does at the desk (moving the pointer, pressing Alt+1, clicking a window).
#pragma once

#include <QString>

#include <initializer_list>

class GnomeEingabe {
public:
    // Opens the session; error() says why when that failed.
    GnomeEingabe();
    ~GnomeEingabe();
    GnomeEingabe(const GnomeEingabe&) = delete;
    GnomeEingabe& operator=(const GnomeEingabe&) = delete;

    const QString& error() const { return error_; }

    void zeigerAuf(int x, int y);
    void klick(int x, int y);
    // Press or release of a key by its keysym, as the layout gives it.
    void keysym(quint32 keysym, bool gedrueckt);
    // Press and release of a key by its evdev code: what it types depends on the layout.
    void keycode(quint32 code);
    // Alt+1, the stop key of a recording: the left Alt key and the key of the "1".
    void altEins();
    // Presses the keys in order and releases them in reverse, e.g. Super_L + Left.
    void kombination(std::initializer_list<quint32> keysyms);

private:
    bool rufen(const QString& methode, const QVariantList& argumente);

    QString session_; // the remote-desktop session's object path
    QString stream_;  // the screen-cast stream that absolute pointer motion refers to
    QString error_;
};
