// Which objects have a signal being emitted on this thread right now, seen through Qt's signal
// spy hooks (the ones QtTest's signal dumper uses). A test can then check that no object is
// destroyed while one of its own signals is still on the stack: Qt would go on in that emission
// on freed memory once the slot returns, inside Qt's own code where sanitizers do not look.
#pragma once

class QObject;

class SignalStapel {
public:
    // Watches from here on; one object at a time.
    SignalStapel();
    ~SignalStapel();
    SignalStapel(const SignalStapel&) = delete;
    SignalStapel& operator=(const SignalStapel&) = delete;

    // How many emissions of the object's signals are on this thread's stack.
    static int emissionen(const QObject* o);
    // Records, from here on, each destruction of the object that happens while one of its other
    // signals is being emitted.
    void beobachten(QObject* o);
    // Destructions under their own signal seen so far.
    int verstoesse() const { return verstoesse_; }

private:
    int verstoesse_ = 0;
};
