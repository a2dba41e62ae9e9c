#pragma once

#include <QCommandLineParser>
#include <QStringList>

namespace pa::equipment {

// Command-line pieces both simulators share. Each reports a bad value on stderr and returns false.

// An integer option of at least `min`.
bool optionInt(const QCommandLineParser& p, const QString& name, int min, int& out);

// --repeat (two passes) or --passes N (0: until interrupted); one pass otherwise.
bool optionPasses(const QCommandLineParser& p, int& passes);

// The messages of --file, appended to `messages`; true with nothing added when --file is not set.
bool messagesFromFile(const QCommandLineParser& p, QStringList& messages);

// True when there is something to send; otherwise says how to give it.
bool haveMessages(const QStringList& messages);

}  // namespace pa::equipment
