// The "Über Fernwerk" box: the program's and Qt's version, where the licence texts and the
// user's data lie.
#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace fernwerk {

// Where the licence texts of the program and of what it ships lie on this system.
QString LizenzOrt();

// The box's text, with the storage folder named.
QString UeberFernwerkText(const QString& speicherOrdner);

// Opens the box over the window without blocking it (a call keeps being typed meanwhile); it is
// deleted when closed.
QMessageBox* UeberFernwerkZeigen(QWidget* fenster, const QString& speicherOrdner);

} // namespace fernwerk
