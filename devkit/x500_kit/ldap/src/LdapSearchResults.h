#pragma once

#include "LdapEntry.h"
#include "LdapResult.h"
#include "LdapSearchParameters.h"

#include <QList>
#include <QObject>

class LdapClient;

// The answer to one search, filled as the server's messages arrive. A
// child of its client; it never deletes itself.
class LdapSearchResults : public QObject
{
    Q_OBJECT

public:
    enum State { Pending = 0, Done = 1, Failed = 2 };

    const LdapSearchParameters &parameters() const { return m_parameters; }

    virtual LdapClient *client() const = 0;
    // Done once the server closed the search, whatever its result code;
    // Failed when the client lost its connection or its bind first.
    virtual const int &state() const = 0;
    // In the server's order; entries may come before a Failed too.
    virtual const QList<LdapEntry> &entries() const = 0;
    // The result that closed the search: a null result until Done. A search
    // the server ended with an error (no such object, a limit exceeded)
    // is Done with that code and may hold only part of the entries.
    virtual const LdapResult &result() const = 0;

signals:
    void stateChanged();

protected:
    LdapSearchResults(const LdapSearchParameters &parameters, QObject *parent)
        : QObject(parent), m_parameters(parameters)
    {
    }

private:
    LdapSearchParameters m_parameters;
};
