/*
 * Keeps the message as UTF-8 in the std::runtime_error base, which holds only bytes, and decodes
 * it again when the readable text is built.
 */
#include "DataLayerException.h"

#include "StringUtil.h"

DataLayerException::DataLayerException(const QString &where, const QString &what)
    : std::runtime_error(what.toUtf8().toStdString())
    , m_where(where)
{
}

QString DataLayerException::toString() const
{
    return StringUtil::shortClassNameFromFullMethodName(QStringLiteral("DataLayerException::toString"))
        + QLatin1String(" at ") + m_where + QLatin1String(" - ") + QString::fromUtf8(what());
}
