#pragma once

#include <QString>

namespace pa::module {

// Folder of the host's executable: where the station's optional files are looked for.
QString pastaExecutavel();

}  // namespace pa::module
