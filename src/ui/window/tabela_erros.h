#pragma once

#include <QString>

class QWidget;

namespace pa::db {
class Connection;
}

namespace pa::production::window {

// Q_ListError: one constant row per listed code (0001 to 0022, then 9992 to 9999) with CODIGO,
// DESCRICAO, LABEL1 and LABEL2.
const QString& sqlListError();

// btnTabelaErrosClick: the error-code table report in the preview, owned by the window. The report
// stays with the window so the company logo is read once while the window exists.
void btnTabelaErrosClick(QWidget* janela, db::Connection& conexao);

}  // namespace pa::production::window
