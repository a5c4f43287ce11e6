/*
 * Stores server properties of two types through the DAO, reads them back by type, then ends the
 * storage and looks at the committed rows over a separate connection. The DAO reads check the
 * values, while the plain SQL query checks that writing a type twice left a single row.
 */
#include "ServerPropertyDao.h"
#include "StorageFixture.h"

#include <QTest>

class ServerPropertyDaoImplTest : public QObject
{
    Q_OBJECT

private slots:
    // One row per type: the later write wins, other types stay, a type never
    // stored reads as the null property.
    void storesOneRowPerType()
    {
        StorageFixture fixture;
        ServerPropertyDao *dao = fixture.storage->serverPropertyDao();
        const GlobalPermissions permissions(PermissionState::Denied, PermissionState::Granted, PermissionState::Denied,
                                            PermissionState::Granted, PermissionState::Denied, PermissionState::Granted,
                                            PermissionState::Denied);
        QVERIFY(dao->selectServerPropertyByType(ServerPropertyType::ServerId).isNull());

        dao->insertOrReplaceServerProperty(ServerProperty::fromServerId("first"));
        dao->insertOrReplaceServerProperty(ServerProperty::fromBasicGlobalPermissions(permissions));
        // The length 7 counts the leading zero byte; without it QByteArray would stop at that byte
        // and be empty.
        dao->insertOrReplaceServerProperty(ServerProperty::fromServerId(QByteArray("\0second", 7)));

        const ServerProperty serverId = dao->selectServerPropertyByType(ServerPropertyType::ServerId);
        QCOMPARE(serverId.type(), ServerPropertyType(ServerPropertyType::ServerId));
        QCOMPARE(serverId.data(), QByteArray("\0second", 7));
        QCOMPARE(dao->selectServerPropertyByType(ServerPropertyType::BasicGlobalPermissions).toString(),
                 ServerProperty::fromBasicGlobalPermissions(permissions).toString());
        QVERIFY(dao->selectServerPropertyByType(ServerPropertyType::SmtpServerOptions).isNull());
        fixture.storage.reset();
        // Three writes leave two rows, because the second server id took the place of the first.
        QCOMPARE(committedRows(fixture.path, QStringLiteral("SELECT TYPE FROM SERVER_PROPERTY ORDER BY TYPE")),
                 (QStringList{"1", "11"}));
    }
};

QTEST_GUILESS_MAIN(ServerPropertyDaoImplTest)
#include "ServerPropertyDaoImplTest.moc"
