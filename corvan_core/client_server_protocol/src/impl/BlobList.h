#pragma once

#include "ArgList.h"
#include "ArgReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace client_server_protocol_impl {

// The byte form of a collection of records: one ByteArray item per element,
// in order, with no count item. Logging is left to the serialisers, so each
// log line names the one that refused.
class BlobList
{
public:
    template<typename Element, typename WriteElement>
    static QByteArray write(const QList<Element> &elements, WriteElement writeElement)
    {
        ArgList args;
        for (const Element &element : elements)
            args.appendByteArray(writeElement(element));
        return args.bytes();
    }

    // Reads each item into a fresh default (null) element with readElement
    // and appends it to *elements. Fails at bytes that are no list or an
    // item that is no ByteArray, with the reader's text in *errorText, or at
    // an element that readElement refuses, leaving *errorText empty. Each
    // element costs at least one item of the bytes, so the list grows only
    // as far as the input justifies.
    template<typename Element>
    static bool read(const QByteArray &bytes, bool (*readElement)(const QByteArray &, Element *),
                     QList<Element> *elements, QString *errorText)
    {
        ArgReader reader(bytes);
        while (reader.hasNext()) {
            const QByteArray blob = reader.readByteArray();
            if (reader.hasError())
                break;
            Element element;
            if (!readElement(blob, &element))
                return false;
            elements->append(element);
        }
        if (reader.hasError()) {
            *errorText = reader.errorText();
            return false;
        }
        return true;
    }
};

} // namespace client_server_protocol_impl
