#pragma once

#include "Asn1Tag.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// An ordered run of complete BER elements (identifier, length, contents),
// with the start of each. Builds the contents of a constructed element
// bottom-up, inner lists first, so no length is ever patched; and takes such
// contents apart. Text goes on the wire as UTF-8.
class Asn1ArgList
{
public:
    void appendBoolean(bool value);
    void appendInteger(int value);
    void appendEnumerated(int value);
    void appendNull();
    void appendOctetString(const QByteArray &value);
    void appendOctetString(const QString &value);
    void appendSequence(const Asn1ArgList &value);
    void appendSet(const Asn1ArgList &value);
    // Context-specific constructed [number] around the list's bytes. Numbers
    // run from 0 to Asn1Tag::MaxNumber.
    void appendContextSpecific(int number, const Asn1ArgList &value);
    // Context-specific primitive [number] holding the text as UTF-8.
    void appendContextSpecific(int number, const QString &value);

    // Each reader returns false, leaving the output untouched, for an index
    // outside the list, an element of another identifier or contents it
    // cannot decode.
    bool readInteger(qint64 index, int *value) const;
    bool readEnumerated(qint64 index, int *value) const;
    bool readOctetString(qint64 index, QByteArray *value) const;
    bool readOctetString(qint64 index, QString *value) const;
    bool readSequence(qint64 index, Asn1ArgList *value) const;
    bool readSet(qint64 index, Asn1ArgList *value) const;
    // The element's octets when whole is true, otherwise its contents.
    bool element(qint64 index, bool whole, QByteArray *value) const;

    qint64 size() const { return m_offsets.size(); }
    // The elements one after another, without an enclosing identifier.
    QByteArray toByteArray() const { return m_bytes; }

    // Accepts bytes made exactly of complete elements and makes target share
    // them. On failure the target is left as it was.
    static bool fromByteArray(const QByteArray &bytes, Asn1ArgList *target);

private:
    void appendElement(const Asn1Tag &tag, const QByteArray &contents);
    void appendSignedInteger(const Asn1Tag &tag, int value);
    bool readSignedInteger(qint64 index, const Asn1Tag &tag, int *value) const;
    // The contents of element index when its identifier is tag.
    bool contents(qint64 index, const Asn1Tag &tag, QByteArrayView *value) const;
    QByteArrayView elementView(qint64 index) const;

    QList<qint64> m_offsets;
    QByteArray m_bytes;
};
