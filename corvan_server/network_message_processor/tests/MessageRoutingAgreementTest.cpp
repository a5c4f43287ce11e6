#include "InlineRelays.h"
#include "PermissionChecker.h"
#include "RequestHandlerFactories.h"

#include <QTest>

using client_server_protocol::NetworkMessageType;
using network_message_processor_impl::HandlerAvailability;
using network_message_processor_impl::PermissionChecker;

namespace {

// The only requests served before login, whatever the session.
const QList<int> RoutingBeforeLoginTypes = {1, 3, 7, 78, 212, 348, 350, 352, 354};

// Allowed to logged-in clients but served by nobody: the invitations, which
// are answered "Unhandled case".
const QList<int> RoutingUnhandledTypes = {248, 251, 254};

// Types a logged-in client may send whose handler, or inline relay, is not
// written yet. A type leaves this list when its handler joins the table.
const QList<int> RoutingAwaitingTypes = {};

} // namespace

// The handler table, the permission rules and the relays must agree: a type
// the checker can grant is served, and a handler of a logged-in session can
// be reached.
class MessageRoutingAgreementTest : public QObject
{
    Q_OBJECT

private slots:
    void everyTypeIsRoutedOneWay()
    {
        QStringList faults;
        for (qint16 value : NetworkMessageType::allTypes()) {
            if (value == NetworkMessageType::Unknown || value == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark)
                continue;
            const NetworkMessageType type = NetworkMessageType::fromInt(value);
            const QString name = QStringLiteral("%1 %2").arg(value).arg(type.name());
            const bool canGrant = PermissionChecker::canGrant(type);
            const HandlerAvailability handler = network_message_processor_impl::handlerAvailability(type);
            const bool isRelayed = network_message_processor_impl::isRelayedInline(type);
            const bool isUnhandled = RoutingUnhandledTypes.contains(value);
            const bool isAwaiting = RoutingAwaitingTypes.contains(value);

            if (canGrant && handler == HandlerAvailability::None && !isRelayed && !isUnhandled && !isAwaiting)
                faults.append(name + QStringLiteral(": granted, but nobody serves it"));
            if (handler == HandlerAvailability::AfterLogin && !canGrant)
                faults.append(name + QStringLiteral(": its handler is never reached, no rule grants it"));
            if (handler == HandlerAvailability::BeforeLogin && !RoutingBeforeLoginTypes.contains(value))
                faults.append(name + QStringLiteral(": served before login"));
            if (isRelayed && (handler != HandlerAvailability::None || !canGrant))
                faults.append(name + QStringLiteral(": relayed, but also handled or never granted"));
            if ((handler != HandlerAvailability::None || isRelayed) && (isUnhandled || isAwaiting))
                faults.append(name + QStringLiteral(": served, but listed as unserved"));
            if ((isUnhandled || isAwaiting) && !canGrant)
                faults.append(name + QStringLiteral(": listed as unserved, but never granted"));
        }
        QCOMPARE(faults, QStringList());
    }

    // What the lists above promise of the permission rules themselves.
    void rulesOfTheListedTypes()
    {
        for (int value : {248, 251, 254, 212})
            QVERIFY2(PermissionChecker::canGrant(NetworkMessageType::fromInt(value)), qPrintable(QString::number(value)));
        for (int value : {1, 3, 7, 78, 348, 350, 352, 354, 161, 381, 389, 392})
            QVERIFY2(!PermissionChecker::canGrant(NetworkMessageType::fromInt(value)), qPrintable(QString::number(value)));
    }
};

QTEST_GUILESS_MAIN(MessageRoutingAgreementTest)
#include "MessageRoutingAgreementTest.moc"
