/*
 * Stores the description as UTF-8 in the base class, from which description() decodes it.
 */
#include "ZipError.h"

ZipError::ZipError(const QString &description)
    : std::runtime_error(description.toUtf8().toStdString())
{
}
