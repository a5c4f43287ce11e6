#pragma once

#include "TextMessageProperties.h"
#include "TextMessageType.h"
#include "UserProperties.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// Converts the database of the previous format, "corvan_server_database_v8.db",
// into the current one, "corvan_server_database_v9.db", in the same storage
// directory, once: it runs while the caller holds the database lock and
// skips when the current file exists. The rows are copied in one
// transaction into a file of their own, which becomes the current file by a
// rename only after the commit, so a start that dies midway leaves no
// current file behind. The previous file is opened read-only and never
// changed.
class V8ToV9DatabaseConvertor
{
public:
    static constexpr char PreviousFileName[] = "corvan_server_database_v8.db";
    static constexpr char CurrentFileName[] = "corvan_server_database_v9.db";
    // What a conversion writes to until it has committed.
    static constexpr char ConversionFileName[] = "corvan_server_database_v9.db.conversion";

    V8ToV9DatabaseConvertor() = default;
    V8ToV9DatabaseConvertor(const V8ToV9DatabaseConvertor &) = delete;
    V8ToV9DatabaseConvertor &operator=(const V8ToV9DatabaseConvertor &) = delete;

    // True when there was nothing to convert or the conversion succeeded;
    // false, logged, when it failed and left no current file.
    bool tryToConvertIfNotExists(const QString &storageDir);

    // The decoders of the previous format's blobs. They never fail: a
    // damaged item is logged and skipped, an unreadable blob leaves the
    // defaults.
    static UserProperties userPropsFromSerializedProfileFields(const QByteArray &serializedProfileFields);
    static void processSerializedTextMessageMetadata(const QByteArray &serializedMetadata,
                                                     TextMessageType *textMessageType,
                                                     TextMessageProperties *textMessageProperties);
    static void processSerializedTextMessageMetadataProperties(const QByteArray &serializedProperties,
                                                               TextMessageProperties *textMessageProperties);

private:
    // Both throw the QSqlError of a failing statement.
    void createTables();
    void convertTables();
    void closeDatabases();

    QSqlDatabase m_v8Database;
    QSqlDatabase m_v9Database;
};
