#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <utility>

namespace pa::production {

// The pieces of equipment a line depends on, as the operator names them beside the status line.
enum class Equipamento { Banco, Esteira, Balanca, Impressora, CLP };
inline constexpr std::array<Equipamento, 5> kEquipamentos{Equipamento::Banco, Equipamento::Esteira, Equipamento::Balanca,
                                                          Equipamento::Impressora, Equipamento::CLP};

enum class EstadoSaude { Desconhecido, Ok, Falha };

// What a unit of the line learnt of one piece of equipment: it answered, it failed (and why),
// or a box went without weight (only the scale; it fails after several in a row).
struct SinalSaude {
  enum class Tipo { Respondeu, Falhou, SemPeso };
  Tipo tipo = Tipo::Respondeu;
  QDateTime quando;  // Respondeu: when it answered
  QString motivo;    // Falhou, SemPeso: why, in the words of whoever found out

  static SinalSaude respondeu(QDateTime quando = QDateTime::currentDateTime()) {
    return {Tipo::Respondeu, std::move(quando), {}};
  }
  static SinalSaude falhou(QString motivo) { return {Tipo::Falhou, {}, std::move(motivo)}; }
  static SinalSaude semPeso(QString motivo) { return {Tipo::SemPeso, {}, std::move(motivo)}; }
};

struct SaudeEquipamento {
  bool aplica = false;  // the line uses it: only these are shown
  EstadoSaude estado = EstadoSaude::Desconhecido;
  QDateTime ultimaResposta;  // null until it first answered
  QString motivo;            // of the failure; empty while it is not failing
  int caixasSemPeso = 0;     // the scale: boxes in a row that got no weight
};

// The health of a line's equipment, from the signals the worker, its source and the window pass
// on. Pure: it keeps no clock and talks to nothing, so whoever holds it decides what to show.
class SaudeEquipamentos {
public:
  // `limiteSemPeso`: boxes in a row without weight after which the scale counts as failing.
  explicit SaudeEquipamentos(int limiteSemPeso = 3);

  // A new run: only `aplicaveis` apply, each not yet heard from.
  void iniciar(const QList<Equipamento>& aplicaveis);
  // True when what is shown of `e` changed (its state, reason or last answer).
  bool aplicar(Equipamento e, const SinalSaude& sinal);

  const SaudeEquipamento& de(Equipamento e) const { return itens_[static_cast<std::size_t>(e)]; }
  int limiteSemPeso() const { return limiteSemPeso_; }

private:
  int limiteSemPeso_;
  std::array<SaudeEquipamento, kEquipamentos.size()> itens_{};
};

// What a line uses: the database always, then what its source reads from (the conveyor link,
// the scale, the PLC), and the printer when the station names one.
QList<Equipamento> equipamentosDaLinha(QList<Equipamento> daFonte, bool impressora);

}  // namespace pa::production
