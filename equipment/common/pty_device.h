#pragma once

#include <QByteArray>
#include <QString>

namespace pa::equipment {

// A device on a pseudo-terminal: the module opens the slave side (`slavePath()`, or the stable
// link made with `linkTo`) as its serial port; the simulator writes on the master side. Raw mode;
// writes never block (what the line cannot take while nobody reads is dropped, as a real device's
// output is lost when nothing listens).
class PtyDevice {
 public:
  PtyDevice();
  ~PtyDevice();
  PtyDevice(const PtyDevice&) = delete;
  PtyDevice& operator=(const PtyDevice&) = delete;

  bool ok() const { return master_ >= 0; }
  const QString& slavePath() const { return slave_; }
  // Makes `link` a symbolic link to the slave (an old link there is replaced). False on failure.
  bool linkTo(const QString& link, QString* error);
  bool write(const QByteArray& bytes);  // false when the bytes could not all go out

 private:
  int master_ = -1;
  int slaveKeep_ = -1;  // keeps the slave side existing while the module has it closed
  QString slave_;
  QString link_;
};

}  // namespace pa::equipment
