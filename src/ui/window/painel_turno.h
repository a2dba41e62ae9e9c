#pragma once

#include <QFrame>

class QBarSet;
class QBarCategoryAxis;
class QChart;
class QValueAxis;
class QLabel;
class QProgressBar;
class QTableWidget;

namespace pa::production::window {

class ResumoTurno;

// The shift panel beside the grid: boxes registered, net kg, refusals by outcome code (the most
// frequent first), registered boxes per minute over the last ten minutes and the current order
// item's progress. It only shows what it is given; the figures are kept elsewhere.
class PainelTurno : public QFrame {
  Q_OBJECT
public:
  explicit PainelTurno(QWidget* parent = nullptr);

  void mostrar(const ResumoTurno& resumo);

  // What the panel shows, as the operator reads it.
  QString textoRegistradas() const;
  QString textoPesoLiquido() const;
  QString textoItem() const;
  QList<QPair<QString, qint64>> recusasMostradas() const;  // each refusal's code and count
  QStringList textosRecusas() const;                       // each refusal as its row reads
  QStringList minutosNoEixo() const;                       // the chart's minutes, as its axis names them
  QList<qint64> caixasPorMinutoMostradas() const;

private:
  QLabel* registradas_ = nullptr;
  QLabel* pesoLiquido_ = nullptr;
  QTableWidget* recusas_ = nullptr;
  QBarSet* porMinuto_ = nullptr;
  QChart* grafico_ = nullptr;
  QBarCategoryAxis* eixoMinutos_ = nullptr;
  QValueAxis* eixoCaixas_ = nullptr;
  QLabel* item_ = nullptr;
  QProgressBar* progresso_ = nullptr;
};

}  // namespace pa::production::window
