/*
 * Holds the one instance of each shared dialog behind a module-wide pointer. The accessors go
 * through obter, which makes a missing dialog on demand, so criarDialogos only creates them ahead
 * of time and an accessor called after liberarDialogos makes a new one.
 */
#include "ui/dialogs/dialogos.h"

#include "ui/dialogs/pesquisa.h"
#include "ui/dialogs/tf_erro.h"
#include "ui/dialogs/tratador_excecoes.h"

#include <QApplication>

namespace pa::dialogs {
namespace {

TF_PesquisaGlobal* g_F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* g_F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* g_F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* g_F_PesquisaGlobal5Report = nullptr;
TF_Erro* g_F_Erro = nullptr;

template <typename T>
T& obter(T*& referencia) {
  if (!referencia) referencia = new T;
  return *referencia;
}

// False with no application object and also with a plain QCoreApplication, which cannot carry
// widgets.
bool haInterface() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

template <typename T>
void liberar(T*& referencia) {
  // The pointer is cleared before the delete, so nothing run by the destructor can reach a
  // half-destroyed dialog through it.
  T* objeto = referencia;
  referencia = nullptr;
  delete objeto;
}

}  // namespace

void criarDialogos() {
  if (!haInterface()) return;
  obter(g_F_PesquisaGlobal);
  obter(g_F_PesquisaGlobal2);
  obter(g_F_PesquisaGlobal5);
  obter(g_F_PesquisaGlobal5Report);
  obter(g_F_Erro);
}

void liberarDialogos() {
  // The handler goes first: an exception reaching it later would call F_Erro() and create the
  // dialog again.
  removerTratadorExcecoes();
  liberar(g_F_PesquisaGlobal);
  liberar(g_F_PesquisaGlobal2);
  liberar(g_F_PesquisaGlobal5);
  liberar(g_F_PesquisaGlobal5Report);
  liberar(g_F_Erro);
}

TF_PesquisaGlobal& F_PesquisaGlobal() { return obter(g_F_PesquisaGlobal); }
TF_PesquisaGlobal2& F_PesquisaGlobal2() { return obter(g_F_PesquisaGlobal2); }
TF_PesquisaGlobal5& F_PesquisaGlobal5() { return obter(g_F_PesquisaGlobal5); }
TF_PesquisaGlobal5Report& F_PesquisaGlobal5Report() { return obter(g_F_PesquisaGlobal5Report); }
TF_Erro& F_Erro() { return obter(g_F_Erro); }

void instalarTranslate() {
  instalarTratadorExcecoes([](QObject* sender, const std::exception& erro) { F_Erro().Translate(sender, erro); });
}

}  // namespace pa::dialogs
