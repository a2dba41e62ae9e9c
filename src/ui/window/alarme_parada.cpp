/*
 * Runs the stop alarm on the status field. disparar() lights it, sounds at once and starts the
 * timer, whose ticks toggle the background in alternar() and repeat the sound; reconhecer() stops
 * the timer and puts the normal background back. The timer's active state is the alarm's state.
 */
#include "ui/window/alarme_parada.h"

#include "ui/labels/mensagem_padrao.h"
#include "ui/window/cores.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace pa::production::window {

namespace {
// One tick is half a blink, 500 ms lit or unlit, so ten ticks per sound repeat it every 5 seconds.
constexpr int kMeioPiscaMs = 500;
// The sound again every few seconds: one beep is easily missed on a loud floor.
constexpr int kPiscasPorSom = 10;
}  // namespace

AlarmeParada::AlarmeParada(QLineEdit* status) : QObject(status), status_(status), pisca_(new QTimer(this)) {
  pisca_->setObjectName(QStringLiteral("piscaAlarme"));
  pisca_->setInterval(kMeioPiscaMs);
  connect(pisca_, &QTimer::timeout, this, [this] { alternar(); });
}

void AlarmeParada::disparar() {
  if (!pisca_->isActive()) pisca_->start();
  piscas_ = 0;
  pintar(true);
  labels::tocarSomErro();
}

void AlarmeParada::reconhecer() {
  pisca_->stop();
  pintar(false);
}

bool AlarmeParada::ativo() const { return pisca_->isActive(); }

void AlarmeParada::alternar() {
  pintar(!aceso_);
  if (++piscas_ % kPiscasPorSom == 0) labels::tocarSomErro();
}

void AlarmeParada::pintar(bool aceso) {
  aceso_ = aceso;
  QPalette p = status_->palette();
  p.setColor(QPalette::Base, aceso ? cores::alarme() : QApplication::palette(status_).color(QPalette::Base));
  status_->setPalette(p);
}

}  // namespace pa::production::window
