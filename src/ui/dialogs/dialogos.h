#pragma once

namespace pa::dialogs {

class TF_Erro;
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;

// The shared dialogs the library creates when it is loaded and frees in LibExit, each reached
// through a module-wide reference. Widgets need the host's QApplication: without one (a host
// that runs no user interface) nothing is created and a dialog is made the first time it is
// asked for.
void criarDialogos();
void liberarDialogos();

TF_PesquisaGlobal& F_PesquisaGlobal();
TF_PesquisaGlobal2& F_PesquisaGlobal2();
TF_PesquisaGlobal5& F_PesquisaGlobal5();
TF_PesquisaGlobal5Report& F_PesquisaGlobal5Report();
TF_Erro& F_Erro();

// DBSync: the error dialog becomes the application-wide handler of escaped exceptions.
void instalarTranslate();

}  // namespace pa::dialogs
