// The equipment health model: what each signal does to one piece of equipment, the scale that
// turns red after boxes in a row without weight, and what applies to a line.
#include "production/saude_equipamentos.h"

#include <gtest/gtest.h>

namespace pa::production {
namespace {

const QDateTime kAs10 = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
const QDateTime kAs11 = QDateTime(QDate(2026, 3, 2), QTime(11, 0));

struct Caso {
  const char* nome;
  QList<SinalSaude> sinais;  // to the scale, in order, with a limit of 3
  EstadoSaude estado;
  QString motivo;
  int caixasSemPeso;
  QDateTime ultimaResposta;
};

TEST(SaudeEquipamentos, SinaisDaBalanca) {
  const SinalSaude ok10 = SinalSaude::respondeu(kAs10);
  const SinalSaude ok11 = SinalSaude::respondeu(kAs11);
  const SinalSaude semPeso = SinalSaude::semPeso(QStringLiteral("Nenhum peso lido no tempo de pesagem"));
  const SinalSaude porta = SinalSaude::falhou(QStringLiteral("Porta de Comunicação parametrizada \"COM7\" não existe"));
  const QString semPesoTexto = QStringLiteral("Nenhum peso lido no tempo de pesagem");
  const QString portaTexto = QStringLiteral("Porta de Comunicação parametrizada \"COM7\" não existe");
  const QList<Caso> casos = {
      {"nada ainda", {}, EstadoSaude::Desconhecido, {}, 0, {}},
      {"respondeu", {ok10}, EstadoSaude::Ok, {}, 0, kAs10},
      {"a última resposta avança", {ok10, ok11}, EstadoSaude::Ok, {}, 0, kAs11},
      {"falha guarda a última resposta", {ok10, porta}, EstadoSaude::Falha, portaTexto, 0, kAs10},
      {"resposta depois da falha", {porta, ok11}, EstadoSaude::Ok, {}, 0, kAs11},
      {"duas caixas sem peso ainda não", {ok10, semPeso, semPeso}, EstadoSaude::Ok, {}, 2, kAs10},
      {"três caixas sem peso", {ok10, semPeso, semPeso, semPeso}, EstadoSaude::Falha, semPesoTexto, 3, kAs10},
      {"sem peso desde o início", {semPeso, semPeso, semPeso}, EstadoSaude::Falha, semPesoTexto, 3, {}},
      {"um peso zera a contagem", {semPeso, semPeso, ok10, semPeso, semPeso}, EstadoSaude::Ok, {}, 2, kAs10},
      {"um peso tira do vermelho", {semPeso, semPeso, semPeso, ok11}, EstadoSaude::Ok, {}, 0, kAs11},
      {"a falha do preparo fica com seu motivo", {porta, semPeso, semPeso, semPeso}, EstadoSaude::Falha, portaTexto, 3, {}},
  };
  for (const Caso& c : casos) {
    SaudeEquipamentos saude(3);
    saude.iniciar({Equipamento::Banco, Equipamento::Balanca});
    for (const SinalSaude& s : c.sinais) saude.aplicar(Equipamento::Balanca, s);
    const SaudeEquipamento& b = saude.de(Equipamento::Balanca);
    EXPECT_EQ(b.estado, c.estado) << c.nome;
    EXPECT_EQ(b.motivo, c.motivo) << c.nome;
    EXPECT_EQ(b.caixasSemPeso, c.caixasSemPeso) << c.nome;
    EXPECT_EQ(b.ultimaResposta, c.ultimaResposta) << c.nome;
  }
}

TEST(SaudeEquipamentos, LimiteDeCaixasEMudancas) {
  SaudeEquipamentos saude(1);
  saude.iniciar({Equipamento::Balanca});
  EXPECT_TRUE(saude.aplicar(Equipamento::Balanca, SinalSaude::semPeso(QStringLiteral("x"))));
  EXPECT_EQ(saude.de(Equipamento::Balanca).estado, EstadoSaude::Falha);
  // Nothing new: nothing to show again.
  EXPECT_TRUE(saude.aplicar(Equipamento::Balanca, SinalSaude::respondeu(kAs10)));
  EXPECT_FALSE(saude.aplicar(Equipamento::Balanca, SinalSaude::respondeu(kAs10)));
  // A piece the line does not use ignores what it is told.
  EXPECT_FALSE(saude.aplicar(Equipamento::CLP, SinalSaude::falhou(QStringLiteral("x"))));
  EXPECT_EQ(saude.de(Equipamento::CLP).estado, EstadoSaude::Desconhecido);
  EXPECT_FALSE(saude.de(Equipamento::CLP).aplica);
  // A limit below one is one.
  EXPECT_EQ(SaudeEquipamentos(0).limiteSemPeso(), 1);

  // A new run starts every state again, and keeps when each piece last answered.
  saude.aplicar(Equipamento::Balanca, SinalSaude::falhou(QStringLiteral("y")));
  saude.iniciar({Equipamento::Balanca, Equipamento::CLP});
  EXPECT_EQ(saude.de(Equipamento::Balanca).estado, EstadoSaude::Desconhecido);
  EXPECT_TRUE(saude.de(Equipamento::Balanca).motivo.isEmpty());
  EXPECT_EQ(saude.de(Equipamento::Balanca).ultimaResposta, kAs10);
  EXPECT_TRUE(saude.de(Equipamento::CLP).aplica);
}

TEST(SaudeEquipamentos, EquipamentosDaLinha) {
  using E = Equipamento;
  struct CasoLinha {
    QList<E> daFonte;
    bool impressora;
    QList<E> esperado;
  };
  const QList<CasoLinha> casos = {
      {{E::Esteira}, true, {E::Banco, E::Esteira, E::Impressora}},                          // Torfresma, Aplipack
      {{E::Esteira, E::Balanca}, true, {E::Banco, E::Esteira, E::Balanca, E::Impressora}},  // serial station
      {{E::Esteira}, false, {E::Banco, E::Esteira}},                                        // no printer named
      {{E::CLP}, true, {E::Banco, E::Impressora, E::CLP}},                                  // PLC line
      {{}, false, {E::Banco}},
  };
  for (const CasoLinha& c : casos) EXPECT_EQ(equipamentosDaLinha(c.daFonte, c.impressora), c.esperado);
}

}  // namespace
}  // namespace pa::production
