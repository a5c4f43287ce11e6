#pragma once

#include <QString>

class Engine;

// Turns the clients' internal user mentions ("@user#<id>") into user names;
// a doubled "@@" is an escaped at sign. The body goes to every member of
// the message's room, so it names only users each of them can see: the
// room's members and those who wrote in it. Anyone else reads as unknown,
// as a missing user does.
class MentionResolver
{
public:
    MentionResolver(Engine *engine, qint64 roomId) : m_engine(engine), m_roomId(roomId) {}

    QString replaceMentions(const QString &text) const;

private:
    bool isKnownInRoom(qint64 userId) const;

    Engine *m_engine;
    qint64 m_roomId;
};
