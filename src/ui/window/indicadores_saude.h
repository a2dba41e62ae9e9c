#pragma once

#include "production/saude_equipamentos.h"

#include <QWidget>
#include <array>

class QLabel;

namespace pa::production::window {

// The equipment's health beside the status line: a coloured dot and a short name for each piece
// the line uses, with its last answer and the reason of a failure on hover. Each indicator is a
// label named "saude" + the equipment ("saudeBalanca") whose property "estado" is "ok", "falha"
// or "desconhecido", for robots and tests.
class IndicadoresSaude : public QWidget {
public:
  explicit IndicadoresSaude(QWidget* parent = nullptr);

  void mostrar(const SaudeEquipamentos& saude);
  void mostrar(const SaudeEquipamentos& saude, Equipamento e);
  // The conveyor link of a serial station is its barcode reader: it is named so.
  void linkELeitor(bool leitor);

private:
  std::array<QLabel*, kEquipamentos.size()> rotulos_{};
  std::array<QString, kEquipamentos.size()> nomes_{};
};

}  // namespace pa::production::window
