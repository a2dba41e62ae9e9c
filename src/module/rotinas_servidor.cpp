#include "module/rotinas.h"

#include "db/query.h"
#include "module/data_module.h"

#include <exception>

namespace pa::module {

DataHora DataHoraServidor() { return DataHoraServidor(dataModule().Database1); }

DataHora DataHoraServidor(db::Connection& conexao) {
  // Oracle's SYSDATE: the server clock, whole seconds.
  db::Query q(conexao, QStringLiteral("select date_trunc('second', localtimestamp) \"Data\""));
  q.open();
  return q.field(QStringLiteral("Data")).asDataHora();
}

QString UsuarioAtual() { return UsuarioAtual(dataModule().Database1); }

QString UsuarioAtual(db::Connection& conexao) {
  db::Query q(conexao, QStringLiteral("select session_user \"USER\""));
  q.open();
  return q.field(QStringLiteral("USER")).asString();
}

QVariant EmpresaAtual() { return EmpresaAtual(dataModule().Database1); }

QVariant EmpresaAtual(db::Connection& conexao) {
  db::Query q(conexao, QStringLiteral("select PKG_TOVRA.Get_Empresa() EMPRESA"));
  q.open();
  const db::Field f = q.field(QStringLiteral("EMPRESA"));
  if (f.isNull()) return {};
  return QVariant(f.asInteger());
}

QString NomeEmpresa(double empresa) {
  if (empresa <= 0) return QStringLiteral("<Todas>");
  db::Query q(dataModule().Database1,
              QStringLiteral("select RAZAO_SOCIAL NOME from TOVRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
  q.setParam(QStringLiteral("empresa"), empresa);
  q.open();
  return q.field(QStringLiteral("NOME")).asString().toUpper();
}

std::optional<QImage> LogotipoEmpresa() {
  try {
    db::Query q(dataModule().Database1);
    q.setSql({QStringLiteral("SELECT LOGOTIPO FROM TOVRA_FIS.EMPRESA"),
              QStringLiteral(" WHERE CODIGO_EMPRESA = PKG_TOVRA.GET_EMPRESA()")});
    q.open();
    const db::Field f = q.field(QStringLiteral("LOGOTIPO"));
    if (f.isNull()) return std::nullopt;
    QImage imagem;
    if (!imagem.loadFromData(f.value().toByteArray())) return std::nullopt;
    return imagem;
  } catch (const std::exception&) {
    // The logo only decorates reports: without it they print all the same.
    return std::nullopt;
  }
}

}  // namespace pa::module
