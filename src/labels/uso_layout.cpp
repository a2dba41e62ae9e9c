#include "labels/uso_layout.h"

#include "module/rotinas.h"

#include <QLoggingCategory>

#include <mutex>
#include <set>

namespace pa::labels {
namespace {

Q_LOGGING_CATEGORY(lcUso, "pa.etiquetas.uso")

struct MarcasPendentes {
  std::mutex mutex;
  std::set<double> layouts;  // a station uses a handful of layouts: the set stays small
};

MarcasPendentes& pendentes() {
  // Deliberately leaked: label jobs may still be ending while static objects are destroyed at exit.
  static auto* p = new MarcasPendentes;
  return *p;
}

}  // namespace

void marcarUsoLayout(db::Connection& conexao, double idLayout) {
  MarcasPendentes& p = pendentes();
  std::set<double> aMarcar;
  {
    std::lock_guard lock(p.mutex);
    aMarcar.swap(p.layouts);
  }
  if (idLayout != 0) aMarcar.insert(idLayout);
  for (auto it = aMarcar.begin(); it != aMarcar.end();) {
    try {
      module::AtualizaDataUtilizacaoLayout(conexao, *it);
      it = aMarcar.erase(it);
    } catch (const std::exception& e) {
      // The rest would fail the same way on this session: all of it waits for the next label.
      qCWarning(lcUso).noquote() << "uso do layout" << *it << "não marcado (nova tentativa na próxima etiqueta):" << e.what();
      break;
    } catch (...) {
      qCWarning(lcUso).noquote() << "uso do layout" << *it << "não marcado (nova tentativa na próxima etiqueta)";
      break;
    }
  }
  if (aMarcar.empty()) return;
  std::lock_guard lock(p.mutex);
  p.layouts.insert(aMarcar.begin(), aMarcar.end());
}

}  // namespace pa::labels
