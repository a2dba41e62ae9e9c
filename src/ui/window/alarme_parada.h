#pragma once

#include <QObject>

class QLineEdit;
class QTimer;

namespace pa::production::window {

// A line that stopped on a fault must be noticed by an operator who is not looking at the screen:
// the status line flashes and the station's error sound plays until someone acknowledges it. The
// flashing is a timer that wakes only while the alarm is on.
class AlarmeParada : public QObject {
public:
  explicit AlarmeParada(QLineEdit* status);

  void disparar();
  void reconhecer();
  bool ativo() const;
  bool aceso() const { return aceso_; }  // the flash is in its alarm colour now

private:
  void alternar();
  void pintar(bool aceso);

  QLineEdit* status_;
  QTimer* pisca_;
  bool aceso_ = false;
};

}  // namespace pa::production::window
