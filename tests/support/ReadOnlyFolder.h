// A folder in which the calling thread can create no file while the files in it stay writable,
// also when the tests run as root: the folder loses its write permission, and this thread's
// effective capabilities lose the power to ignore permissions, until the object goes.
#pragma once

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(path.toLocal8Bit()) {
        struct stat st {};
        if (stat(path_.constData(), &st) != 0)
            return;
        mode_ = st.st_mode & 07777;
        if (chmod(path_.constData(), mode_ & ~0222) != 0)
            return;
        chmodded_ = true;
        if (syscall(SYS_capget, &header_, saved_) == 0) {
            __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
            reduced[0].effective &=
                ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
            capsDropped_ = syscall(SYS_capset, &header_, reduced) == 0;
        }
        QFile probe(path + QStringLiteral("/.probe"));
        active_ = !probe.open(QIODevice::WriteOnly);
        if (!active_)
            probe.remove();
    }
    ~ReadOnlyFolder() {
        if (capsDropped_)
            syscall(SYS_capset, &header_, saved_);
        if (chmodded_)
            chmod(path_.constData(), mode_);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when the folder could not be made read-only here.
    bool active() const { return active_; }

private:
    QByteArray path_;
    mode_t mode_ = 0;
    bool chmodded_ = false;
    bool capsDropped_ = false;
    bool active_ = false;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};
