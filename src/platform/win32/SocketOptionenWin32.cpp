/*
 * Lets a socket send to broadcast addresses, which Winsock otherwise refuses; true when setsockopt
 * reports success.
 */
#include "platform/SocketOptionen.h"

#include <winsock2.h>

namespace fernwerk {

bool BroadcastErlauben(qintptr socketDeskriptor) {
    const BOOL an = TRUE;
    return setsockopt(static_cast<SOCKET>(socketDeskriptor), SOL_SOCKET, SO_BROADCAST,
                      reinterpret_cast<const char*>(&an), sizeof an) == 0;
}

} // namespace fernwerk
