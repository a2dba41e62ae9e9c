#pragma once

#include "labels/fabrica_saida.h"
#include "labels/saida.h"

#include <mutex>
#include <vector>

namespace pa::labels {

// Keeps every label it is given, in order, in memory (tests, dry runs).
class SaidaGravada : public SaidaImpressora {
public:
  void enviar(const QByteArray& bytes) override;
  std::vector<QByteArray> etiquetas() const;

  // Outputs that keep their labels here, whatever the port (a port name that names no output is
  // refused as by the real ones). This output must outlive every job given the factory.
  FabricaSaida fabrica();

private:
  mutable std::mutex mutex_;
  std::vector<QByteArray> etiquetas_;
};

}  // namespace pa::labels
