#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Attribute values as text: each decoded from UTF-8, in order.
QStringList byteArrayListToStringList(const QList<QByteArray> &values);
