/*
 * Reads common values from the server: its clock, the user, and the current company with its name
 * and logo. Each routine that needs the database uses a local query, freed on return. The forms
 * without a connection pass the shared one to their counterpart, while NomeEmpresa and
 * LogotipoEmpresa always use the shared connection.
 */
#include "module/rotinas.h"

#include "db/query.h"
#include "module/data_module.h"

#include <exception>

namespace pa::module {
namespace {

// Oracle's SYSDATE: the server clock, whole seconds.
const QString& sqlDataHoraServidor() {
  // In PostgreSQL localtimestamp is the start of the current transaction, so repeated calls inside
  // one open transaction return the same time. The quotes keep the alias in mixed case.
  static const QString s = QStringLiteral("select date_trunc('second', localtimestamp) \"Data\"");
  return s;
}

const QString& sqlUsuarioAtual() {
  // session_user remains the login user even after a role change, unlike current_user.
  static const QString s = QStringLiteral("select session_user \"USER\"");
  return s;
}

const QString& sqlEmpresaAtual() {
  static const QString s = QStringLiteral("select PKG_TOVRA.Get_Empresa() EMPRESA");
  return s;
}

const QString& sqlNomeEmpresa() {
  static const QString s = QStringLiteral("select RAZAO_SOCIAL NOME from TOVRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
  return s;
}

const QString& sqlLogotipoEmpresa() {
  // The company comes from the session itself, so the logo follows the last SetEmpresa and needs
  // no parameter.
  static const QString s = QStringLiteral(
      "SELECT LOGOTIPO FROM TOVRA_FIS.EMPRESA\n"
      " WHERE CODIGO_EMPRESA = PKG_TOVRA.GET_EMPRESA()");
  return s;
}

}  // namespace

DataHora DataHoraServidor() { return DataHoraServidor(dataModule().Database1); }

DataHora DataHoraServidor(db::Connection& conexao) {
  db::Query q(conexao, sqlDataHoraServidor());
  q.open();
  return q.field(QStringLiteral("Data")).asDataHora();
}

QString UsuarioAtual() { return UsuarioAtual(dataModule().Database1); }

QString UsuarioAtual(db::Connection& conexao) {
  db::Query q(conexao, sqlUsuarioAtual());
  q.open();
  return q.field(QStringLiteral("USER")).asString();
}

QVariant EmpresaAtual() { return EmpresaAtual(dataModule().Database1); }

QVariant EmpresaAtual(db::Connection& conexao) {
  db::Query q(conexao, sqlEmpresaAtual());
  q.open();
  const db::Field f = q.field(QStringLiteral("EMPRESA"));
  // Checked before the conversion, so that a company not set reaches the caller as null and not as
  // a number.
  if (f.isNull()) return {};
  return QVariant(f.asInteger());
}

QString NomeEmpresa(double empresa) {
  // Answers codes such as 0 or -1 before the shared data module is touched.
  if (empresa <= 0) return QStringLiteral("<Todas>");
  db::Query q(dataModule().Database1, sqlNomeEmpresa());
  q.setParam(QStringLiteral("empresa"), empresa);
  q.open();
  return q.field(QStringLiteral("NOME")).asString().toUpper();
}

std::optional<QImage> LogotipoEmpresa() {
  // The call to dataModule() is inside the try as well, so a data module not yet created also
  // gives no logo instead of an exception.
  try {
    db::Query q(dataModule().Database1, sqlLogotipoEmpresa());
    q.open();
    const db::Field f = q.field(QStringLiteral("LOGOTIPO"));
    if (f.isNull()) return std::nullopt;
    QImage imagem;
    // Bytes that Qt cannot decode as an image count as no logo.
    if (!imagem.loadFromData(f.value().toByteArray())) return std::nullopt;
    return imagem;
  } catch (const std::exception&) {
    // The logo only decorates reports: without it they print all the same.
    return std::nullopt;
  }
}

}  // namespace pa::module
