#pragma once

#include <QObject>

class QLineEdit;
class QTimer;

namespace pa::production::window {

// A line that stopped on a fault must be noticed by an operator who is not looking at the screen:
// the status line flashes and the station's error sound plays, again every few seconds, until
// someone acknowledges it. The flashing is a timer that runs only while the alarm is on.
class AlarmeParada : public QObject {
public:
  explicit AlarmeParada(QLineEdit* status);

  void disparar();
  void reconhecer();
  bool ativo() const;

private:
  void alternar();
  void pintar(bool aceso);

  QLineEdit* status_;
  QTimer* pisca_;
  bool aceso_ = false;
  int piscas_ = 0;
};

}  // namespace pa::production::window
