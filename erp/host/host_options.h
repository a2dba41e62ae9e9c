#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace erp::host {

// What the host was asked to do. New options add a field here and a line in parseOptions.
struct HostOptions {
  QString conninfo;      // the ERP session (required)
  int language = 1;      // session parameter LANGUAGE
  int company = 1;       // session parameter DEFAULT COMPANY
  QString modulePath;    // the module library
};

// Parses the command line; on error writes the reason to stderr and gives nothing.
std::optional<HostOptions> parseOptions(const QStringList& arguments);

}  // namespace erp::host
