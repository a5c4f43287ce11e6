/*
 * Reads typed values in order from a list that is either borrowed or parsed from bytes and owned.
 * The typed reads share one template, which calls the matching ArgList getter and moves on after a
 * success, so a caller can make a run of reads and check hasError once at the end.
 */
#include "ArgReader.h"

// Keeps a pointer to args, which must outlive the reader.
ArgReader::ArgReader(const ArgList &args)
    : m_args(&args)
{
}

// m_ownedArgs is declared before m_args and so is set first, as m_args copies it.
ArgReader::ArgReader(const QByteArray &bytes)
    : m_ownedArgs(new ArgList)
    , m_args(m_ownedArgs)
{
    if (!ArgList::fromByteArray(bytes, m_ownedArgs))
        m_errorText = QStringLiteral("Cannot create ArgList from QByteArray");
}

ArgReader::~ArgReader()
{
    delete m_ownedArgs;
}

bool ArgReader::hasNext() const
{
    // An error ends a hasNext loop even when items are left.
    return !hasError() && m_nextIndex >= 0 && m_nextIndex < m_args->size();
}

template<typename T>
T ArgReader::read(bool (ArgList::*getter)(qint64, T *) const, T defaultValue, const char *typeName)
{
    if (hasError())
        return defaultValue;
    T value = defaultValue;
    // The index stays on the failed item: a failed readInt32 on the third item gives "Cannot read
    // qint32 by index 2".
    if (!(m_args->*getter)(m_nextIndex, &value)) {
        m_errorText = QStringLiteral("Cannot read %1 by index %2").arg(QLatin1String(typeName)).arg(m_nextIndex);
        return defaultValue;
    }
    ++m_nextIndex;
    return value;
}

bool ArgReader::readBool() { return read(&ArgList::getBool, false, "bool"); }
// The type is spelled out because the literal 0 would make deduction find int where the getter
// says qint8.
qint8 ArgReader::readInt8() { return read<qint8>(&ArgList::getInt8, 0, "qint8"); }
qint16 ArgReader::readInt16() { return read<qint16>(&ArgList::getInt16, 0, "qint16"); }
quint16 ArgReader::readUInt16() { return read<quint16>(&ArgList::getUInt16, 0, "quint16"); }
qint32 ArgReader::readInt32() { return read<qint32>(&ArgList::getInt32, 0, "qint32"); }
quint32 ArgReader::readUInt32() { return read<quint32>(&ArgList::getUInt32, 0, "quint32"); }
qint64 ArgReader::readInt64() { return read<qint64>(&ArgList::getInt64, 0, "qint64"); }
QList<qint8> ArgReader::readInt8List() { return read(&ArgList::getInt8List, QList<qint8>(), "QList<qint8>"); }
QList<qint16> ArgReader::readInt16List() { return read(&ArgList::getInt16List, QList<qint16>(), "QList<qint16>"); }
QList<qint64> ArgReader::readInt64List() { return read(&ArgList::getInt64List, QList<qint64>(), "QList<qint64>"); }
QByteArray ArgReader::readByteArray() { return read(&ArgList::getByteArray, QByteArray(), "QByteArray"); }
QString ArgReader::readString() { return read(&ArgList::getString, QString(), "QString"); }
QSize ArgReader::readSize() { return read(&ArgList::getSize, QSize(), "QSize"); }

QString ArgReader::toString() const
{
    // The owned list (if any) follows the read list's text directly.
    return QStringLiteral("ArgReader[m_args=") + m_args->toString()
           + (m_ownedArgs ? m_ownedArgs->toString() : QStringLiteral("nullptr"))
           + QStringLiteral(", m_nextIndex=") + QString::number(m_nextIndex)
           + QStringLiteral(", m_errorText=") + m_errorText + QLatin1Char(']');
}
