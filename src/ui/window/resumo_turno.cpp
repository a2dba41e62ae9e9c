/*
 * Keeps running totals of a shift and a ten-slot ring of registered boxes per minute. iniciar()
 * loads an aggregate, acrescentar() then folds in one row at a time, and the readers build sorted
 * or reordered copies. The ring has meaning only relative to ultimoMinuto_, where 0 stands for no
 * row yet, so that minute must move forward before a box is counted.
 */
#include "ui/window/resumo_turno.h"

#include <algorithm>

namespace pa::production::window {

QString codigoDoResultado(const QString& mensagem) {
  // Catalogue messages begin with their code, "ERROR_" and four digits; the aggregate over the
  // day's rows takes the same ten characters.
  const QString texto = mensagem.trimmed();
  if (!texto.startsWith(QLatin1String("ERROR_"))) return {};
  return texto.left(10);
}

void ResumoTurno::iniciar(const Inicio& inicio) {
  registradas_ = inicio.registradas;
  pesoLiquido_ = inicio.pesoLiquido;
  recusas_ = inicio.recusas;
  minutos_.fill(0);
  // Set before the loop, because contarMinuto() drops minutes outside the window that ends here.
  ultimoMinuto_ = inicio.ultimoMinuto;
  for (const auto& [minuto, caixas] : inicio.porMinuto) contarMinuto(minuto, caixas);
  item_ = inicio.item;
}

// Going from minute 100 to 103 clears slots 1, 2 and 3; a jump of ten or more clears the whole
// ring.
void ResumoTurno::avancarPara(qint64 minuto) {
  if (minuto <= ultimoMinuto_) return;
  // The minutes between the newest seen and this one had no row: they start empty.
  if (ultimoMinuto_ == 0 || minuto - ultimoMinuto_ >= kMinutos) minutos_.fill(0);
  else
    for (qint64 m = ultimoMinuto_ + 1; m <= minuto; ++m) minutos_[static_cast<std::size_t>(m % kMinutos)] = 0;
  ultimoMinuto_ = minuto;
}

void ResumoTurno::contarMinuto(qint64 minuto, qint64 caixas) {
  // With 103 as the newest minute, 94 to 103 count; 93 would land in the slot of 103.
  if (ultimoMinuto_ == 0 || minuto > ultimoMinuto_ || minuto <= ultimoMinuto_ - kMinutos) return;
  minutos_[static_cast<std::size_t>(minuto % kMinutos)] += caixas;
}

void ResumoTurno::acrescentar(const LinhaTurno& linha) {
  avancarPara(linha.minuto);
  if (!linha.codigo.isEmpty()) ++recusas_[linha.codigo];
  if (!linha.registrada) return;
  ++registradas_;
  pesoLiquido_ += linha.pesoLiquido;
  contarMinuto(linha.minuto, 1);
  if (linha.item == 0) return;
  if (!item_ || item_->item != linha.item) {
    ProgressoItem novo;
    novo.item = linha.item;
    novo.pendente = true;
    novo.ultimaCaixa = linha.caixa;
    item_ = novo;
  } else if (item_->pendente) {
    // Nothing is added to produzido yet: the database's answer up to this box id will include it.
    item_->ultimaCaixa = std::max(item_->ultimaCaixa, linha.caixa);
  } else {
    item_->produzido += item_->porUnidade ? 1.0 : linha.pesoLiquido;
  }
}

void ResumoTurno::definirItem(double planejado, double produzido, bool porUnidade) {
  if (!item_) return;
  item_->planejado = planejado;
  item_->produzido = produzido;
  item_->porUnidade = porUnidade;
  item_->pendente = false;
}

std::vector<std::pair<QString, qint64>> ResumoTurno::recusas() const {
  std::vector<std::pair<QString, qint64>> r(recusas_.begin(), recusas_.end());
  // The map yields codes in order, and a stable sort keeps that order between equal counts.
  std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return r;
}

qint64 ResumoTurno::totalRecusas() const {
  qint64 total = 0;
  for (const auto& [codigo, n] : recusas_) total += n;
  return total;
}

std::array<qint64, ResumoTurno::kMinutos> ResumoTurno::caixasPorMinuto() const {
  std::array<qint64, kMinutos> r{};
  if (ultimoMinuto_ == 0) return r;
  for (int i = 0; i < kMinutos; ++i) {
    const qint64 minuto = ultimoMinuto_ - (kMinutos - 1) + i;
    r[static_cast<std::size_t>(i)] = minutos_[static_cast<std::size_t>(minuto % kMinutos)];
  }
  return r;
}

}  // namespace pa::production::window
