#include "ui/dialogs/tratador_excecoes.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace pa::dialogs {
namespace {

TratadorExcecao& tratadorAtual() {
  static TratadorExcecao tratador;
  return tratador;
}

}  // namespace

void instalarTratadorExcecoes(TratadorExcecao tratador) { tratadorAtual() = std::move(tratador); }

void removerTratadorExcecoes() { tratadorAtual() = nullptr; }

bool tratarExcecao(QObject* sender, const std::exception& erro) {
  // A copy: the handler may be replaced (a new DBSync) while it runs its modal dialog.
  const TratadorExcecao tratador = tratadorAtual();
  if (!tratador) return false;
  try {
    tratador(sender, erro);
  } catch (const std::exception& falha) {
    QMessageBox::critical(qobject_cast<QWidget*>(sender), QCoreApplication::translate("pa::dialogs::TratadorExcecoes", "Erro"),
                          QString::fromUtf8(falha.what()));
  }
  return true;
}

}  // namespace pa::dialogs
