#include "library/export.h"

#include "core/data_hora.h"
#include "module/data_module.h"
#include "module/rotinas.h"
#include "ui/window/mostrar_erro.h"
#include "ui/window/relogio.h"
#include "ui/window/tf_producao_automatizada.h"

#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <memory>

namespace {

using pa::production::window::TF_ProducaoAutomatizada;

// The window most recently opened.
QPointer<TF_ProducaoAutomatizada> g_F_ProducaoAutomatizada;

void abrirModal(TF_ProducaoAutomatizada* janela) {
  if (pa::production::window::relogioDivergente(pa::module::DataHoraServidor(), pa::DataHora::agora())) {
    QMessageBox::warning(nullptr, QStringLiteral("Aviso"),
                         QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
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
      if (e->type() == QEvent::Close) QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
      return false;
    }
  } observador(&espera);
  janela->installEventFilter(&observador);
  espera.exec();
  janela->removeEventFilter(&observador);
}

}  // namespace

// Opens the automated production monitor. The first argument is the host's and is not used.
PA_EXPORT void Ex_F_ProducaoAutomatizada(void* /*aplicacao*/, bool modal) {
  try {
    auto janela = std::make_unique<TF_ProducaoAutomatizada>(pa::module::dataModule().Database1);
    g_F_ProducaoAutomatizada = janela.get();
    if (modal) {
      abrirModal(janela.get());  // the window is freed when this returns
    } else {
      janela->setAttribute(Qt::WA_DeleteOnClose, true);
      janela.release()->showMaximized();
    }
  } catch (const std::exception& e) {
    pa::production::window::mostrarErro(nullptr, e);
  }
}
