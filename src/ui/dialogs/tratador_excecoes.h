#pragma once

#include <exception>
#include <functional>

class QObject;

namespace pa::dialogs {

// The application-wide handler of exceptions that escape an event handler of the module's
// windows. Qt lets no exception cross its event loop, so every handler of the module runs inside
// a wrapper that catches and hands the exception here (see production/window/mostrar_erro.h).
using TratadorExcecao = std::function<void(QObject* sender, const std::exception& erro)>;

void instalarTratadorExcecoes(TratadorExcecao tratador);
void removerTratadorExcecoes();

// Hands the exception to the installed handler. False when none is installed: the caller shows the
// error its own way. Whatever the handler itself throws is shown as plain text here, never
// rethrown, because the caller is already the last place that can catch it.
bool tratarExcecao(QObject* sender, const std::exception& erro);

}  // namespace pa::dialogs
