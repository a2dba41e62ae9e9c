/*
 * Checks how the conveyor type and the monitor title are chosen from a production line's row. The
 * rows are built in memory, so no database is needed: one helper fills in the supplier and the
 * description, the other just a port. The first test runs a table of contexts through
 * esteiraDaLinha, and the second compares the titles returned by tituloMonitor.
 */
#include "db/registro.h"
#include "production/sources/fabrica_fonte.h"

#include <gtest/gtest.h>

namespace pa::production::test {
namespace {

db::Registro linha(const QString& fornecedor, const QString& descricao) {
  db::Registro r;
  r.set(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT"), fornecedor);
  r.set(QStringLiteral("descricao"), descricao);
  return r;
}

// What counts is that such a row is present in the context; no test here compares the port number.
db::Registro comPorta() {
  db::Registro r;
  r.set(QStringLiteral("port_automatizacao"), 4000.0);
  return r;
}

}  // namespace

TEST(FabricaFonte, EsteiraDaLinhaComTodasAsLinhas) {
  const struct Caso {
    const char* nome;
    QString fornecedor, descricao;
    bool aplipack, torfresma;
    Esteira esperada;
  } casos[] = {
      {"a linha pelo seu fornecedor", QStringLiteral("Torfresma"), QStringLiteral("LINHA A"), true, false, Esteira::Torfresma},
      {"fornecedor desconhecido: estação serial", QStringLiteral("Outro"), QStringLiteral("LINHA B"), true, true, Esteira::Serial},
      {"TODAS: a primeira Aplipack antes da Torfresma", QString(), QStringLiteral("TODAS"), true, true, Esteira::Aplipack},
      {"TODAS: a primeira Torfresma", QString(), QStringLiteral("TODAS"), false, true, Esteira::Torfresma},
      {"TODAS sem nenhuma das duas", QString(), QStringLiteral("TODAS"), false, false, Esteira::Serial},
      {"o CLP não dá lugar a TODAS", QStringLiteral("Asuan"), QStringLiteral("TODAS"), true, true, Esteira::Asuan},
  };
  for (const Caso& c : casos) {
    ContextoLinha ctx;
    ctx.linha = linha(c.fornecedor, c.descricao);
    // A false flag leaves its slot untouched, so the context then holds no first line of that
    // supplier.
    if (c.aplipack) ctx.primeiraAplipack = comPorta();
    if (c.torfresma) ctx.primeiraTorfresma = comPorta();
    EXPECT_EQ(esteiraDaLinha(ctx), c.esperada) << c.nome;
  }
}

TEST(FabricaFonte, TituloDoMonitorSoMudaParaOClp) {
  EXPECT_EQ(tituloMonitor(linha(QStringLiteral("Asuan"), QStringLiteral("L"))), QStringLiteral("Produção Automática - Asuan"));
  // The default-constructed row covers a line without any supplier field.
  for (const db::Registro& r : {linha(QStringLiteral("Torfresma"), QStringLiteral("L")), db::Registro()})
    EXPECT_EQ(tituloMonitor(r), QStringLiteral("Produção Automática - Conexão Balança/Leitor Serial"));
}

}  // namespace pa::production::test
