#pragma once

#include <QString>

namespace initial_data_filler_impl {

// The random password of an account that the server creates by itself.
class InitialPassword
{
public:
    // Letters and digits only, so it reads the same inside HTML; 16 of them carry 95 bits.
    static QString generate();
    // Straight to standard output, never through the logger, so that no log file keeps it.
    // When it cannot be written, the process ends with status 1 before the
    // turn that made the account commits it.
    static void printForAdministrator(const QString &userName, const QString &password);
};

} // namespace initial_data_filler_impl
