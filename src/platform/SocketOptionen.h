// Native socket options that Qt's socket classes do not offer.
#pragma once

#include <QtGlobal>

namespace fernwerk {

// Allows the socket to send and receive broadcasts (SO_BROADCAST). Returns false when the system
// refuses.
bool BroadcastErlauben(qintptr socketDeskriptor);

} // namespace fernwerk
