#pragma once

#include <QList>
#include <QString>

namespace qtaux_network_impl {

// Loads OpenSSL's "default" provider into the default library context on the
// first call in the process (safe to call from any thread); later calls do
// nothing.
void loadDefaultOpenSslProvider();

// Empties the calling thread's OpenSSL error queue into one text line per error.
QList<QString> openSslErrorLines();

} // namespace qtaux_network_impl
