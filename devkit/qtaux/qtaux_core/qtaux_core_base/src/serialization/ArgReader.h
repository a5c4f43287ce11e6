#pragma once

#include "ArgList.h"

// Reads an ArgList front to back. The first failed read is remembered as
// the error text; every later read returns its default without moving.
class ArgReader
{
public:
    explicit ArgReader(const ArgList &args);
    explicit ArgReader(const QByteArray &bytes);
    ~ArgReader();
    ArgReader(const ArgReader &) = delete;
    ArgReader &operator=(const ArgReader &) = delete;

    bool hasError() const { return !m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }
    bool hasNext() const;

    bool readBool();
    qint8 readInt8();
    qint16 readInt16();
    quint16 readUInt16();
    qint32 readInt32();
    quint32 readUInt32();
    qint64 readInt64();
    QList<qint8> readInt8List();
    QList<qint16> readInt16List();
    QList<qint64> readInt64List();
    QByteArray readByteArray();
    QString readString();
    QSize readSize();

    QString toString() const;

private:
    template<typename T>
    T read(bool (ArgList::*getter)(qint64, T *) const, T defaultValue, const char *typeName);

    ArgList *m_ownedArgs = nullptr;
    const ArgList *m_args = nullptr;
    qint32 m_nextIndex = 0;
    QString m_errorText;
};
