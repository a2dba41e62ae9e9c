#pragma once

#include "db/connection.h"
#include "production/worker/janela_leitura.h"

#include <QString>
#include <functional>

namespace pa::production {

// What the box steps use of the station around them: its database session, the window's rows of
// the line, and the window's log. It outlives every box and holds none of a box's data.
struct AmbienteCaixa {
  db::Connection& conexao;
  const ContextoLinha& contexto;
  std::function<void(const QString&)> Monitoragem;  // logged only while "Monitorar" is checked
};

}  // namespace pa::production
