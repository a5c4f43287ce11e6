/*
 * Declares the abstract interface through which the server-wide settings are read and replaced.
 * Each kind has a getter and a setter that work on the whole value, so changing one field means
 * reading the value, altering the copy and handing it back. Since an equal value is not announced,
 * listeners such as ServerPropertyWatcher can take each announcement as a real change.
 */
#pragma once

#include "DirectoryServerOptions.h"
#include "GlobalPermissions.h"
#include "RoomPermissions.h"
#include "SelfSignedSslCertificateOptions.h"
#include "ServerPushNotificationOptions.h"
#include "ServerSslOptions.h"
#include "SmtpServerOptions.h"
#include "UserSelfRegistrationOptions.h"
#include "WebApiAccessTokens.h"

#include <QByteArray>
#include <QObject>

// The administrators' settings, one record per kind. A getter gives the
// kind's default while nothing is stored; a setter writes and announces only
// a value that differs from the stored one.
class ServerPropertyEngine : public QObject
{
public:
    explicit ServerPropertyEngine(QObject *parent) : QObject(parent) {}

    // Returned by value: altering the result changes nothing until it is passed to the setter.
    virtual GlobalPermissions basicGlobalPermissions() = 0;
    virtual void setBasicGlobalPermissions(const GlobalPermissions &permissions) = 0;
    // Public and private rooms have separate basic permissions; a change meant for both kinds of
    // room needs both setters.
    virtual RoomPermissions basicPublicRoomPermissions() = 0;
    virtual void setBasicPublicRoomPermissions(const RoomPermissions &permissions) = 0;
    virtual RoomPermissions basicPrivateRoomPermissions() = 0;
    virtual void setBasicPrivateRoomPermissions(const RoomPermissions &permissions) = 0;
    virtual WebApiAccessTokens webApiAccessTokens() = 0;
    virtual void setWebApiAccessTokens(const WebApiAccessTokens &tokens) = 0;
    virtual ServerSslOptions serverSslOptions() = 0;
    // Starting from the default, a changed value is announced once, the same value again adds
    // nothing, and setting the default back makes it two.
    virtual void setServerSslOptions(const ServerSslOptions &options) = 0;
    virtual ServerPushNotificationOptions serverPushNotificationOptions() = 0;
    virtual void setServerPushNotificationOptions(const ServerPushNotificationOptions &options) = 0;
    virtual DirectoryServerOptions directoryServerOptions() = 0;
    virtual void setDirectoryServerOptions(const DirectoryServerOptions &options) = 0;
    virtual SmtpServerOptions smtpServerOptions() = 0;
    virtual void setSmtpServerOptions(const SmtpServerOptions &options) = 0;
    virtual UserSelfRegistrationOptions userSelfRegistrationOptions() = 0;
    virtual void setUserSelfRegistrationOptions(const UserSelfRegistrationOptions &options) = 0;
    // 16 raw bytes, made and stored on the first read.
    virtual QByteArray serverId() = 0;
    // Replaces the id as a whole; a caller that kept the result of an earlier serverId() still
    // holds the old bytes.
    virtual void setServerId(const QByteArray &serverId) = 0;
    virtual SelfSignedSslCertificateOptions selfSignedSslCertificateOptions() = 0;
    virtual void setSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions &options) = 0;
};
