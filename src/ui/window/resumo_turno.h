#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace pa::production::window {

// The log row's message of a registered box, as the registration writes it.
inline constexpr char kMensagemCaixaRegistrada[] = "Gerado Lote Entrada";

// One log row of the line as the shift panel needs it.
struct LinhaTurno {
  QString codigo;          // the outcome code of a refused box ("ERROR_0004"); empty for any other row
  bool registrada = false; // the row of a box that was registered
  double pesoLiquido = 0;  // the registered box's net weight
  qint64 minuto = 0;       // the row's creation time in whole minutes (see minutoDoDia)
  qint64 item = 0;         // the registered box's order item, 0 when none
  qint64 caixa = 0;        // the registered box's record id
};

// The outcome code of a log message: the catalogue code it starts with, else empty.
QString codigoDoResultado(const QString& mensagem);

// The progress of one order item: produced against planned, in boxes or in kg as the item counts.
struct ProgressoItem {
  qint64 item = 0;
  double planejado = 0;
  double produzido = 0;
  bool porUnidade = true;  // boxes; otherwise kg
  // The planned quantity and the production before this item's first box seen here are not known
  // yet: the panel asks the database once, up to `ultimaCaixa`, and the rows since then add to it.
  bool pendente = false;
  qint64 ultimaCaixa = 0;
};

// The shift's figures, kept from the rows of the day as they come: started from one aggregate of
// the rows already there, then fed each new row once. Times are the rows' own, never the clock's:
// the last minutes are those up to the newest row seen.
class ResumoTurno {
public:
  static constexpr int kMinutos = 10;

  // What one aggregate over the day's rows gives.
  struct Inicio {
    qint64 registradas = 0;
    double pesoLiquido = 0;
    std::map<QString, qint64> recusas;             // by outcome code
    std::vector<std::pair<qint64, qint64>> porMinuto;  // (minute, registered boxes) of the last minutes
    qint64 ultimoMinuto = 0;                       // the newest row's minute, 0 when the day is empty
    std::optional<ProgressoItem> item;
  };

  void iniciar(const Inicio& inicio);
  void acrescentar(const LinhaTurno& linha);
  // The database's answer for the pending item.
  void definirItem(double planejado, double produzido, bool porUnidade);

  qint64 registradas() const { return registradas_; }
  double pesoLiquido() const { return pesoLiquido_; }
  // Refusals by outcome code, the most frequent first (codes in order on a tie).
  std::vector<std::pair<QString, qint64>> recusas() const;
  qint64 totalRecusas() const;
  // Registered boxes in each of the last kMinutos minutes, the oldest first, up to the newest row.
  std::array<qint64, kMinutos> caixasPorMinuto() const;
  qint64 ultimoMinuto() const { return ultimoMinuto_; }
  const std::optional<ProgressoItem>& item() const { return item_; }

private:
  void contarMinuto(qint64 minuto, qint64 caixas);
  void avancarPara(qint64 minuto);

  qint64 registradas_ = 0;
  double pesoLiquido_ = 0;
  std::map<QString, qint64> recusas_;
  std::array<qint64, kMinutos> minutos_{};  // ring by minute: minutos_[m % kMinutos]
  qint64 ultimoMinuto_ = 0;
  std::optional<ProgressoItem> item_;
};

}  // namespace pa::production::window
