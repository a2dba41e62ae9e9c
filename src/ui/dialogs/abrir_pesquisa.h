#pragma once

#include <QString>

namespace pa::dialogs {

// One of the four shared search dialogs opened as the ERP client opens it: modal, over the
// caller's statement (the first dialog's statement takes the :WordSearch parameter), giving the
// result field (counted from 1) of the chosen row, or of every marked row one a line.
struct ResultadoPesquisa {
  enum class Estado { Escolhido, Cancelado, DialogoDesconhecido };
  Estado estado = Estado::Cancelado;
  QString valor;
};

// `dialogo` is the dialog's class name: TF_PesquisaGlobal, TF_PesquisaGlobal2, TF_PesquisaGlobal5
// or TF_PesquisaGlobal5Report. A statement the server refuses throws, as the dialogs' own do.
ResultadoPesquisa abrirPesquisa(const QString& dialogo, const QString& sql, int resultField);

}  // namespace pa::dialogs
