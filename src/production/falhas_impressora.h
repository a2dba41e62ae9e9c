#pragma once

#include "production/saude_equipamentos.h"

#include <QString>

namespace pa::production {

// The start of the reason a line gives when it stops for its printer (the window words the stop
// from it).
inline const QString kImpressoraRecusando = QStringLiteral("Impressora recusou as etiquetas");

// Box labels the printer refused in a row. A printer that refuses every label makes every box a
// registered box without its label: past `limite` failures in a row the line stops and says why,
// rather than go on filling the pallet with boxes to relabel. A label the printer took starts the
// count again; a signal of no label at the printer (none made, none sent in time) leaves it as it
// is. `limite` 0: the line never stops for its printer. Pure; the worker holds it for its run.
class FalhasImpressora {
public:
  explicit FalhasImpressora(int limite) : limite_(limite) {}

  // What a box's label showed of the printer. Returns the reason to stop the line when this
  // failure is the limit-th in a row, else empty.
  QString contar(const SinalSaude& sinal);
  int seguidas() const { return seguidas_; }

private:
  int limite_;
  int seguidas_ = 0;
};

}  // namespace pa::production
