/*
 * Keeps one TF_Erro dialog behind a file-local pointer, made up front when a QApplication exists
 * or else on first use, and routes exceptions to its Translate.
 */
#include "dialogs/dialogos.h"

#include "dialogs/tf_erro.h"
#include "dialogs/tratador_excecoes.h"

#include <QApplication>

namespace pa::dialogs {
namespace {

TF_Erro* g_F_Erro = nullptr;

bool haInterface() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

template <typename T>
void liberar(T*& referencia) {
  T* objeto = referencia;
  // Cleared before the delete, so code run by the destructor finds null and not a dying object.
  referencia = nullptr;
  delete objeto;
}

}  // namespace

void criarDialogos() {
  if (!haInterface()) return;
  if (!g_F_Erro) g_F_Erro = new TF_Erro;
}

void liberarDialogos() {
  removerTratadorExcecoes();
  liberar(g_F_Erro);
}

TF_Erro& F_Erro() {
  if (!g_F_Erro) g_F_Erro = new TF_Erro;
  return *g_F_Erro;
}

void instalarTranslate() {
  instalarTratadorExcecoes([](QObject* sender, const std::exception& erro) { F_Erro().Translate(sender, erro); });
}

}  // namespace pa::dialogs
