#pragma once

#include <QString>

class Engine;

// Turns the clients' internal user mentions ("@user#<id>") into user names;
// a doubled "@@" is an escaped at sign.
class MentionResolver
{
public:
    explicit MentionResolver(Engine *engine) : m_engine(engine) {}

    QString replaceMentions(const QString &text) const;

private:
    Engine *m_engine;
};
