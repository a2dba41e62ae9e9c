#pragma once

#include "db/connection.h"

namespace pa::production {

// One station at a time settles what a registered box owes: the station that registers it, from
// its COMMIT until its label is settled, and a station completing it when its pre-label is read
// again. Session-wide, so it outlives the box's transaction and spans the label job's statements
// (which run on the session from the job's thread, so no transaction of this thread may stay open
// over them); a lost session lets it go. Negative keys: the lot decisions lock positive ones.
class TravaCaixa {
public:
  TravaCaixa(db::Connection& conexao, double idLoteEntrada);
  ~TravaCaixa();  // never throws
  TravaCaixa(const TravaCaixa&) = delete;
  TravaCaixa& operator=(const TravaCaixa&) = delete;

  // False when another session holds the box: it is settling it now.
  bool obtida() const { return obtida_; }

private:
  db::Connection& conexao_;
  qlonglong chave_;
  bool obtida_ = false;
};

}  // namespace pa::production
