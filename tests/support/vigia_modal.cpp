/*
 * Catches modal windows as they are shown: a filter on the application object sees each Show event
 * and posts a call that passes the window to the stored callback. The application must exist
 * before a VigiaModal is constructed, because the filter is installed on it at once.
 */
#include "vigia_modal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace pa::test {

VigiaModal::VigiaModal(std::function<void(QWidget*)> acao) : acao_(std::move(acao)) {
  QCoreApplication::instance()->installEventFilter(this);
}

VigiaModal::~VigiaModal() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool VigiaModal::eventFilter(QObject* alvo, QEvent* e) {
  if (e->type() == QEvent::Show && alvo->isWidgetType()) {
    auto* janela = static_cast<QWidget*>(alvo);
    // exec() marks the window modal before it shows it, and runs the posted call in its loop.
    if (janela->isWindow() && janela->isModal()) {
      // The QPointer turns null if the window is destroyed before the posted call runs.
      QTimer::singleShot(0, this, [this, janela = QPointer<QWidget>(janela)] {
        if (janela && janela->isVisible()) acao_(janela);
      });
    }
  }
  return QObject::eventFilter(alvo, e);
}

void falharNoModal(QWidget* modal) {
  QString textos;
  for (const QLabel* l : modal->findChildren<QLabel*>()) textos += l->text() + QLatin1Char(' ');
  ADD_FAILURE() << "modal: " << modal->windowTitle().toStdString() << ": " << textos.toStdString();
  modal->close();
}

}  // namespace pa::test
