/*
 * Switches on SO_BROADCAST for a native socket descriptor; setsockopt reports success as 0.
 */
#include "platform/SocketOptionen.h"

#include <sys/socket.h>

namespace fernwerk {

bool BroadcastErlauben(qintptr socketDeskriptor) {
    const int an = 1;
    return setsockopt(static_cast<int>(socketDeskriptor), SOL_SOCKET, SO_BROADCAST, &an,
                      sizeof an) == 0;
}

} // namespace fernwerk
