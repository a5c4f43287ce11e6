/*
 * Builds ZIP archives for tests and serves bytes from memory through the storage file interface.
 * Entries travel to a Python child process as JSON on standard input, and the finished archive
 * returns on standard output, base64 keeping the binary parts intact both ways. The in-memory file
 * then holds such bytes unchanged, with one position that seek and read share.
 */
#pragma once

#include "ZipStorageFile.h"

#include <QByteArray>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <cstring>

// One entry of a test archive; method as ZIP numbers it: 0 stored,
// 8 deflated, 12 bzip2.
struct ZipTestEntry
{
    QString name;
    QByteArray content;
    int method = 8;
};

// An archive as Python's zipfile writes it (Debian's /usr/bin/python3),
// entries in the order given; empty, with a warning, when Python fails.
inline QByteArray makeZipTestArchive(const QList<ZipTestEntry> &entries)
{
    // The fixed entry time keeps the clock out of the archive bytes.
    static const char script[] = R"(
import base64, io, json, sys, warnings, zipfile
warnings.simplefilter('ignore')
out = io.BytesIO()
with zipfile.ZipFile(out, 'w') as archive:
    for entry in json.load(sys.stdin):
        info = zipfile.ZipInfo(entry['name'], (2020, 1, 1, 0, 0, 0))
        archive.writestr(info, base64.b64decode(entry['content']), compress_type=entry['method'])
sys.stdout.write(base64.b64encode(out.getvalue()).decode())
)";
    QJsonArray list;
    for (const ZipTestEntry &entry : entries)
        list.append(QJsonObject{{QStringLiteral("name"), entry.name},
                                {QStringLiteral("content"), QString::fromLatin1(entry.content.toBase64())},
                                {QStringLiteral("method"), entry.method}});
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    python.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    // json.load reads until end of input, so without this the script would wait until the timeout
    // below.
    python.closeWriteChannel();
    // Also false when Python could not be started.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning().noquote() << "Python's zipfile failed:" << python.readAllStandardError();
        return {};
    }
    return QByteArray::fromBase64(python.readAllStandardOutput());
}

// Archive bytes for a ZipArchiveReader, read-only.
class ZipTestBytesFile : public ZipStorageFile
{
public:
    explicit ZipTestBytesFile(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    // Does not rewind: the position survives close and open.
    bool open() override { return true; }
    void close() override {}
    void flush() override {}
    qint64 position() const override { return m_position; }
    qint64 seek(qint64 offset, int origin) override
    {
        const qint64 base = origin == FromStart ? 0 : origin == FromPosition ? m_position : m_bytes.size();
        // Compared without adding base and offset, so a huge offset cannot overflow. With 100
        // bytes and position 40, FromPosition takes -40 to 60; 61 gives -1 and leaves the position
        // alone.
        if (offset < -base || offset > m_bytes.size() - base)
            return -1;
        return m_position = base + offset;
    }
    qint64 length() const override { return m_bytes.size(); }
    void setLength(qint64) override {}
    QString filePath() const override { return {}; }
    qint64 read(char *buffer, qint64 count) override
    {
        // Short at the end: 20 bytes asked at position 90 of 100 give 10, then 0.
        const qint64 n = std::clamp<qint64>(m_bytes.size() - m_position, 0, count);
        std::memcpy(buffer, m_bytes.constData() + m_position, size_t(n));
        m_position += n;
        return n;
    }
    void write(const char *, qint64) override {}
    bool isClosed() const override { return false; }
    void destroy() override {}

private:
    const QByteArray m_bytes;
    // Stays within 0 and the size, which read relies on.
    qint64 m_position = 0;
};
