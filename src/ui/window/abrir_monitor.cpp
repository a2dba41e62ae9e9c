/*
 * Builds the production monitor window on the data module's database and shows it in one of two
 * ways. In the modal case a local event loop holds the caller until the window closes, and the
 * unique_ptr then frees it. Otherwise ownership is released and the window deletes itself on
 * close. A std::exception from either way ends in mostrarErro().
 */
#include "ui/window/abrir_monitor.h"

#include "core/data_hora.h"
#include "module/data_module.h"
#include "module/rotinas.h"
#include "ui/window/mostrar_erro.h"
#include "ui/window/relogio.h"
#include "ui/window/tf_producao_automatizada.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <memory>

namespace pa::production::window {

namespace {

void abrirModal(TF_ProducaoAutomatizada* janela) {
  if (relogioDivergente(module::DataHoraServidor(), DataHora::agora())) {
    QMessageBox::warning(nullptr, QCoreApplication::translate("AbrirMonitor", "Aviso"),
                         QCoreApplication::translate("AbrirMonitor", "Data/hora do servidor é muito diferente do computador local."));
    return;
  }
  // Shown modally; returns when the operator closes the window.
  QEventLoop espera;
  janela->setWindowModality(Qt::ApplicationModal);
  janela->showMaximized();
  struct Fechada : QObject {
    QEventLoop* loop;
    explicit Fechada(QEventLoop* l) : loop(l) {}
    bool eventFilter(QObject*, QEvent* e) override {
      // The filter sees the close before the window does. Queuing the quit lets the window handle
      // its own close event first, before exec() returns and the caller destroys it.
      if (e->type() == QEvent::Close) QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
      return false;
    }
  } observador(&espera);
  janela->installEventFilter(&observador);
  espera.exec();
  janela->removeEventFilter(&observador);
}

}  // namespace

void abrirMonitor(bool modal) {
  try {
    auto janela = std::make_unique<TF_ProducaoAutomatizada>(module::dataModule().Database1);
    if (modal) {
      abrirModal(janela.get());  // the window is freed when this returns
    } else {
      janela->setAttribute(Qt::WA_DeleteOnClose, true);
      janela.release()->showMaximized();
    }
  } catch (const std::exception& e) {
    mostrarErro(nullptr, e);
  }
}

}  // namespace pa::production::window
