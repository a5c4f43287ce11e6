#pragma once

#include "ProcessorTestRequests.h"

#include "client_server_protocol/KeyFrameForScreenSharingRequiredEvent.h"
#include "client_server_protocol/RemoteControlEnabledEvent.h"
#include "client_server_protocol/ScreenSharingFinishedEvent.h"
#include "client_server_protocol/ScreenVideoFrameEvent.h"
#include "client_server_protocol/ServerErrorEvent.h"
#include "client_server_protocol/SetUserIntercomSummaryRequest.h"
#include "client_server_protocol/SetUserSessionDiagnosticSettingsRequest.h"
#include "client_server_protocol/SvcVideoFrameEvent.h"
#include "client_server_protocol/UserIntercomSummariesRequest.h"
#include "client_server_protocol/UserIntercomSummariesResponse.h"
#include "client_server_protocol/UserIntercomSummaryUpdatedEvent.h"
#include "client_server_protocol/VideoFrameEvent.h"

#include <QSize>

#include <map>
#include <memory>

// Users and clients of the media and relay tests, each logged in under a
// short name: users 10 (the sender, sessions "S" and "S2"), 11 ("R", "R2"),
// 12 ("W") and 13 ("O", the outsider). Room 1 holds 10, 11 and 12 and grants
// every intercom, screen and nudge right; room 2 holds 12 and 10; user 13
// is in no room.
struct MediaTestScene
{
    static constexpr qint64 Sender = 10;
    static constexpr qint64 Receiver = 11;
    static constexpr qint64 Watcher = 12;
    static constexpr qint64 Outsider = 13;
    static constexpr qint64 SharedRoom = 1;
    static constexpr qint64 OtherRoom = 2;

    ProcessorTestServer server;
    std::map<QString, ProcessorTestClient> clients;
    qint32 nextRequestId = 100;
    bool areIntercomSummariesShown = false;

    MediaTestScene()
    {
        for (qint64 userId : {Sender, Receiver, Watcher, Outsider})
            server.addUserWithPassword(userId);
        const RoomPermissions granted = permissions_text::room(
            QStringLiteral("canUseIntercom=G canIntercomListen=G canIntercomTalk=G canIntercomWatchVideo=G "
                           "canIntercomStreamVideo=G canShareScreen=G canSendNudge=G"));
        server.data.addRoom(SharedRoom, RoomType::Public, granted);
        server.data.addRoom(OtherRoom, RoomType::Public, granted);
        for (qint64 userId : {Sender, Receiver, Watcher})
            server.data.addMember(userId, SharedRoom);
        server.data.addMember(Watcher, OtherRoom);
        server.data.addMember(Sender, OtherRoom);
    }

    static qint64 userOf(const QString &name)
    {
        switch (name.at(0).unicode()) {
        case 'S':
            return Sender;
        case 'R':
            return Receiver;
        case 'W':
            return Watcher;
        default:
            return Outsider;
        }
    }

    // Logs the named clients in, each with a session of its own.
    bool logIn(const QStringList &names)
    {
        for (const QString &name : names) {
            clients[name] = processor_test_requests::loggedIn(server, userOf(name));
            if (!clients[name])
                return false;
        }
        return true;
    }

    ProcessorTestClient &client(const QString &name) { return clients.at(name); }
    UserSession *session(const QString &name)
    {
        return server.sessions()->userSessionByUserSessionId(client(name).connection->userSessionId());
    }

    // The answer of its class to the client's request; what came before it
    // is kept for messagesOf.
    template<typename Answer>
    std::shared_ptr<Answer> answer(const QString &name, const client_server_protocol::NetworkMessage &request)
    {
        ProcessorTestClient &c = client(name);
        c.send(request);
        auto messages = c.receiveUntil<Answer>();
        std::shared_ptr<Answer> last = messages.isEmpty() ? nullptr : std::dynamic_pointer_cast<Answer>(messages.last());
        if (last)
            messages.removeLast();
        m_kept[name] += messages;
        return last;
    }

    // The rooms a session streams its camera to and watches.
    bool setSummary(const QString &name, const QList<qint64> &streamTo, const QList<qint64> &watch)
    {
        return setIntercom(name, {}, {}, watch, streamTo);
    }

    // A session's intercom summary as its client asks for it; the answer is
    // awaited, what came before it on that connection dropped.
    bool setIntercom(const QString &name, const QList<qint64> &listen, const QList<qint64> &talk,
                     const QList<qint64> &watch, const QList<qint64> &streamTo)
    {
        const auto request = processor_test_requests::clientRequestOf<client_server_protocol::SetUserIntercomSummaryRequest>(
            nextRequestId++, listen, talk, watch, streamTo);
        const bool answered = answer<client_server_protocol::SetUserIntercomSummaryResponse>(name, *request) != nullptr;
        m_kept.erase(name);
        return answered;
    }

    bool setEcho(const QString &name, bool isVideoEchoEnabled, bool isScreenSharingEchoEnabled)
    {
        using namespace client_server_protocol;
        return answer<SetUserSessionDiagnosticSettingsResponse>(
                   name, SetUserSessionDiagnosticSettingsRequest(
                             nextRequestId++, UserSessionDiagnosticSettings(false, isScreenSharingEchoEnabled,
                                                                            isVideoEchoEnabled)))
               != nullptr;
    }

    // What the server sent the client so far of the media, relay, call and
    // nudge messages, and of intercom summaries when areIntercomSummariesShown,
    // in order: a request's answer closes the list, since it leaves behind
    // every frame sent to the connection before. A ping's answer would not
    // do: it overtakes events that wait for a flush. The events of logins,
    // presences and membership changes, some of which come on later turns,
    // are left out.
    QList<std::shared_ptr<client_server_protocol::NetworkMessage>> messagesOf(const QString &name)
    {
        using namespace client_server_protocol;
        ProcessorTestClient &c = client(name);
        c.send(UserIntercomSummariesRequest(nextRequestId++));
        auto messages = m_kept[name] + c.receiveUntil<UserIntercomSummariesResponse>();
        m_kept.erase(name);
        if (!messages.isEmpty() && std::dynamic_pointer_cast<UserIntercomSummariesResponse>(messages.last()))
            messages.removeLast();
        messages.removeIf([this](const std::shared_ptr<NetworkMessage> &message) {
            return !isShown(message->type());
        });
        return messages;
    }

    // What each named client received, as "R: <text>", client by client in
    // the order given; media events are told short.
    QStringList received(const QStringList &names)
    {
        QStringList lines;
        for (const QString &name : names) {
            for (const auto &message : messagesOf(name))
                lines.append(name + QStringLiteral(": ") + describe(*message));
        }
        return lines;
    }

    static QString describe(const client_server_protocol::NetworkMessage &message)
    {
        using namespace client_server_protocol;
        if (const auto *svc = dynamic_cast<const SvcVideoFrameEvent *>(&message))
            return QStringLiteral("svc #%1 from %2, %3 layers")
                .arg(svc->svcVideoFrameEventId())
                .arg(svc->senderUserId())
                .arg(svc->svcVideoFrame().layers().size());
        if (const auto *video = dynamic_cast<const VideoFrameEvent *>(&message))
            return QStringLiteral("video from %1, %2").arg(video->senderUserId()).arg(QString::fromLatin1(video->videoFrame().encodedData()));
        if (const auto *screen = dynamic_cast<const ScreenVideoFrameEvent *>(&message))
            return QStringLiteral("screen in %1 from %2, %3")
                .arg(screen->roomId())
                .arg(screen->screenPublisherUserId())
                .arg(QString::fromLatin1(screen->screenVideoFrameData()));
        if (const auto *intercom = dynamic_cast<const UserIntercomSummaryUpdatedEvent *>(&message))
            return QStringLiteral("intercom ") + describe(intercom->userIntercomSummary());
        return message.toString();
    }

    // "10: listen {1} talk {} watch {} stream {1,2}"
    static QString describe(const UserIntercomSummary &summary)
    {
        const auto ids = [](const FlatSet<qint64> &set) {
            QStringList texts;
            for (qint64 id : set.list())
                texts.append(QString::number(id));
            return QStringLiteral("{%1}").arg(texts.join(QLatin1Char(',')));
        };
        return QStringLiteral("%1: listen %2 talk %3 watch %4 stream %5")
            .arg(summary.userId())
            .arg(ids(summary.roomIdsToReceiveAudioFrom()), ids(summary.roomIdsToStreamAudioTo()),
                 ids(summary.roomIdsToReceiveCameraFrom()), ids(summary.roomIdsToStreamCameraTo()));
    }

    // A scalable frame of the given layers as a client writes it: 10 bytes
    // in the first layer, 20 in the second, 30 in the third.
    static QByteArray svcFrameBytes(int layerCount, qint32 sequenceNumber = 1)
    {
        ArgList args;
        args.appendInt32(sequenceNumber);
        args.appendBool(true);
        args.appendInt32(layerCount);
        for (int i = 0; i < layerCount; ++i) {
            args.appendSize(QSize(160 << i, 90 << i));
            args.appendInt32(i);
            args.appendByteArray(QByteArray(10 * (i + 1), char('a' + i)));
        }
        args.appendSize(QSize(640, 360));
        return args.bytes();
    }

    // A camera frame whose encoded data is the text given.
    static QByteArray videoFrameBytes(const QByteArray &encodedData)
    {
        ArgList args;
        args.appendInt8(2);
        args.appendByteArray(encodedData);
        args.appendInt32(0);
        args.appendBool(true);
        args.appendInt64(40);
        args.appendInt64(1);
        args.appendInt64(1);
        args.appendSize(QSize(1, 90000));
        args.appendByteArray(QByteArray());
        return args.bytes();
    }

private:
    bool isShown(client_server_protocol::NetworkMessageType type) const
    {
        using T = client_server_protocol::NetworkMessageType;
        static const QList<T::Value> shown{
            T::SvcVideoFrameEvent, T::VideoFrameEvent, T::ScreenVideoFrameEvent,
            T::KeyFrameForScreenSharingRequiredEvent, T::ScreenSharingFinishedEvent, T::RemoteControlEnabledEvent,
            T::RemoteUserInputEvent, T::CameraSnapshotBroadcast, T::TypingStateBroadcast,
            T::AttachmentChecksumCalculationProgressBroadcast, T::ServerErrorEvent, T::IncomingCallEvent,
            T::CallAcceptedEvent, T::CallEndedEvent, T::NudgeEvent, T::TextMessageCreatedEvent,
            T::TextMessageUpdatedEvent, T::AttachmentUpdatedEvent, T::AttachmentDeletedEvent};
        return shown.contains(type.value())
               || (areIntercomSummariesShown && type == T::UserIntercomSummaryUpdatedEvent);
    }

    std::map<QString, QList<std::shared_ptr<client_server_protocol::NetworkMessage>>> m_kept;
};
