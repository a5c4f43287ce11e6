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

    // What one search may hold, whatever the server sends: a directory of
    // half a million users, about 2 KiB each on average (a small picture
    // included) in about 15 attributes, fits. A search that asked for fewer entries holds no more
    // than it asked for. Past a bound the search is Done at once with
    // SizeLimitExceeded (entries) or AdminLimitExceeded (bytes), keeping
    // the entries before it; the rest of its answer is dropped.
    static constexpr qsizetype MaxEntries = 500000;
    // The names and values of the entries held, and the records that keep
    // each entry, attribute and value.
    static constexpr qint64 MaxEntryBytes = qint64(3) << 29;

    const LdapSearchParameters &parameters() const { return m_parameters; }

    virtual LdapClient *client() const = 0;
    // Done once the server closed the search, whatever its result code;
    // Failed when the client lost its connection or its bind first.
    virtual const int &state() const = 0;
    // In the server's order; entries may come before a Failed too.
    virtual const QList<LdapEntry> &entries() const = 0;
    // The result that closed the search: a null result until Done. A search
    // the server ended with an error (no such object, a limit exceeded),
    // or that went past a bound above, is Done with that code and may hold
    // only part of the entries.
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
