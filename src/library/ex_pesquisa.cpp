#include "library/export.h"
#include "library/library_start.h"

#include "ui/dialogs/abrir_pesquisa.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstring>
#include <exception>

// Opens a shared search dialog for the ERP client (modal). `dialogo` names its class
// (TF_PesquisaGlobal, TF_PesquisaGlobal2, TF_PesquisaGlobal5, TF_PesquisaGlobal5Report); the
// statement and names are UTF-8. Returns 1 with the result (UTF-8, cut to fit, zero-terminated) on
// OK, 0 on Cancel, -1 for an unknown dialog or a statement that failed.
PA_EXPORT int Ex_PesquisaGlobal(const char* dialogo, const char* sql, int resultField, char* resultado, int tamanho) {
  pa::library::iniciarBiblioteca();
  if (resultado && tamanho > 0) resultado[0] = '\0';
  try {
    const auto r = pa::dialogs::abrirPesquisa(QString::fromUtf8(dialogo ? dialogo : ""), QString::fromUtf8(sql ? sql : ""),
                                              resultField);
    using Estado = pa::dialogs::ResultadoPesquisa::Estado;
    if (r.estado == Estado::DialogoDesconhecido) return -1;
    if (r.estado == Estado::Cancelado) return 0;
    if (resultado && tamanho > 0) {
      const QByteArray texto = r.valor.toUtf8();
      const int n = qMin(static_cast<int>(texto.size()), tamanho - 1);
      std::memcpy(resultado, texto.constData(), static_cast<size_t>(n));
      resultado[n] = '\0';
    }
    return 1;
  } catch (const std::exception& e) {
    qWarning("Ex_PesquisaGlobal: %s", e.what());
    return -1;
  }
}
