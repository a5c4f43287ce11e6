// links: ldap asn1 qtaux_core_base
// Random bytes as a hostile directory server's stream, arriving in pieces
// whose sizes the first octet picks: messages are cut off the read buffer
// as the client does, until a cut yields nothing, and decoded. Whatever
// the pieces, the same messages come out and the same streams break; the
// buffer never holds more than what arrived.
#include "FuzzSupport.h"
#include "LDAPMessage.h"
#include "LDAPMessageFrame.h"

#include <QList>

using namespace ldap_impl;

namespace {

// The contents of every message cut, and whether the stream broke.
QList<QByteArray> cut(const QByteArray &stream, qsizetype pieceSize, bool *broken)
{
    QList<QByteArray> contents;
    QByteArray buffer;
    qsizetype taken = 0;
    qsizetype given = 0;
    *broken = false;
    while (given < stream.size() && !*broken) {
        const QByteArray piece = stream.mid(given, pieceSize);
        given += piece.size();
        buffer += piece;
        for (;;) {
            const qsizetype before = buffer.size();
            const LDAPMessageFrame frame = LDAPMessageFrame::takeFromBuffer(&buffer);
            check(buffer.size() <= before);
            if (frame.isBroken()) {
                *broken = true;
                break;
            }
            if (frame.isNull())
                break;
            check(before - buffer.size() > frame.contents().size());
            taken += frame.contents().size();
            contents.append(frame.contents());
            (void)LDAPMessage::createFromByteArray(frame.contents());
        }
        check(buffer.size() <= given && taken <= given);
    }
    return contents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    if (size == 0)
        return 0;
    const QByteArray stream(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size) - 1);
    const qsizetype pieceSize = 1 + quint8(data[0]) % 64;
    bool brokenInPieces = false;
    bool brokenWhole = false;
    const QList<QByteArray> inPieces = cut(stream, pieceSize, &brokenInPieces);
    const QList<QByteArray> whole = cut(stream, stream.size() + 1, &brokenWhole);
    check(inPieces == whole && brokenInPieces == brokenWhole);
    return 0;
}
