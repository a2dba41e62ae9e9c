/*
 * Creates a pseudo-terminal pair in raw mode and publishes its slave side under a chosen path. The
 * constructor signals failure only by leaving master_ at -1, so check ok before going on to
 * linkTo. The object owns both descriptors and the link, and its destructor releases them.
 */
#include "common/pty_device.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace pa::equipment {

PtyDevice::PtyDevice() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0) return;
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    ::close(master_);
    master_ = -1;
    return;
  }
  slave_ = QString::fromLocal8Bit(ptsname(master_));
  termios t{};
  tcgetattr(master_, &t);
  // Without raw mode the terminal layer could echo bytes or translate line ends.
  cfmakeraw(&t);
  tcsetattr(master_, TCSANOW, &t);
  // Holding the slave open keeps the line alive (no hang-up) between the module's opens.
  slaveKeep_ = ::open(slave_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (slaveKeep_ >= 0) {
    termios s{};
    tcgetattr(slaveKeep_, &s);
    cfmakeraw(&s);
    tcsetattr(slaveKeep_, TCSANOW, &s);
  }
}

PtyDevice::~PtyDevice() {
  if (!link_.isEmpty()) QFile::remove(link_);
  if (slaveKeep_ >= 0) ::close(slaveKeep_);
  if (master_ >= 0) ::close(master_);
}

bool PtyDevice::linkTo(const QString& link, QString* error) {
  QFile::remove(link);
  if (::symlink(slave_.toLocal8Bit().constData(), link.toLocal8Bit().constData()) != 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // Set only after success, so the destructor never removes a path this object did not link.
  link_ = link;
  return true;
}

bool PtyDevice::write(const QByteArray& bytes) {
  if (master_ < 0) return false;
  const ssize_t n = ::write(master_, bytes.constData(), static_cast<size_t>(bytes.size()));
  return n == bytes.size();
}

}  // namespace pa::equipment
