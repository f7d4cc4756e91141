#include "platform/SocketOptionen.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace fernwerk {

bool BroadcastErlauben(qintptr socketDeskriptor) {
#ifdef Q_OS_WIN
    const BOOL an = TRUE;
    return setsockopt(static_cast<SOCKET>(socketDeskriptor), SOL_SOCKET, SO_BROADCAST,
                      reinterpret_cast<const char*>(&an), sizeof an) == 0;
#else
    const int an = 1;
    return setsockopt(static_cast<int>(socketDeskriptor), SOL_SOCKET, SO_BROADCAST, &an,
                      sizeof an) == 0;
#endif
}

} // namespace fernwerk
