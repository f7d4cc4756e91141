// The calling thread opens ports below 1024 as a normal user does, also when the tests run as
// root: its effective capabilities lose CAP_NET_BIND_SERVICE until the object goes, so the kernel
// refuses such a bind with EACCES, the same answer a normal user gets.
#pragma once

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class NoLowPorts {
public:
    NoLowPorts() {
        QFile grenze(QStringLiteral("/proc/sys/net/ipv4/ip_unprivileged_port_start"));
        if (grenze.open(QIODevice::ReadOnly))
            firstFreePort_ = grenze.readAll().trimmed().toInt();
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~(1u << CAP_NET_BIND_SERVICE);
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~NoLowPorts() {
        if (dropped_)
            syscall(SYS_capset, &header_, saved_);
    }
    NoLowPorts(const NoLowPorts&) = delete;
    NoLowPorts& operator=(const NoLowPorts&) = delete;

    // Whether a bind to the port is refused: the capability is gone (or was never there) and the
    // system keeps that port for privileged users.
    bool refuses(int port) const { return dropped_ && port < firstFreePort_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
    int firstFreePort_ = 1024;
};
