#pragma once

#include "LdapResult.h"

#include <QObject>

class LdapClient;

// The answer to one add, delete, compare, modify DN or modify request. A
// child of its client; it never deletes itself.
class LdapOperationResult : public QObject
{
    Q_OBJECT

public:
    enum State { Pending = 0, Done = 1, Failed = 2 };

    virtual LdapClient *client() const = 0;
    // Done only says that the server answered: result() tells how.
    virtual const int &state() const = 0;
    // A null result (code Other) until the server answers.
    virtual const LdapResult &result() const = 0;

signals:
    void stateChanged();

protected:
    explicit LdapOperationResult(QObject *parent) : QObject(parent) {}
};
