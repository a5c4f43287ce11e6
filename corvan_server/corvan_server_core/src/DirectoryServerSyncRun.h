#pragma once

#include "LdapAttribute.h"
#include "LdapEntry.h"
#include "User.h"

#include <QList>
#include <QObject>
#include <QString>

#include <map>

class Engine;

// Applies the entries of one finished search for users to the local users:
// creates or updates the user of each entry, then suspends the directory
// users the entries lack. The work goes in slices, each in its own turn of
// the event loop, so that clients are served while a large directory is
// applied. A run stopped before it finished ends where it is, logged: the
// users applied so far stay as the directory holds them, and a user is
// suspended only once every entry was applied. Main thread only.
class DirectoryServerSyncRun : public QObject
{
    Q_OBJECT

public:
    // A slice ends after this many entries or users, or once it took
    // SliceMillis, whichever comes first; at least one is handled.
    static constexpr int DefaultSliceSize = 256;
    static constexpr qint64 SliceMillis = 5;

    DirectoryServerSyncRun(Engine *engine, const QList<LdapEntry> &entries, int sliceSize, QObject *parent);
    ~DirectoryServerSyncRun() override;

    // Queues the first slice.
    void start();
    // Ends an unfinished run before its next slice; deleting it does too.
    void stop();
    bool isFinished() const { return m_phase == Finished; }

signals:
    void finished();

private:
    enum Phase { NotStarted, Applying, Suspending, Finished, Stopped };

    void runSlice();
    void queueSlice();
    bool isSliceOver(int handled, qint64 sliceStart) const;
    void applyEntry(const QString &name, const QList<LdapAttribute> &attributes);
    void suspendIfGone(qint64 userId);
    // The account an entry of that lower-cased name updates, as it is now.
    User accountOf(const QString &name);

    Engine *m_engine;
    int m_sliceSize;
    Phase m_phase = NotStarted;
    // Entries by lower-cased user name, applied in name order.
    std::map<QString, QList<LdapAttribute>> m_attributesByUserName;
    std::map<QString, QList<LdapAttribute>>::const_iterator m_nextEntry;
    qsizetype m_appliedEntries = 0;
    // The account of each lower-cased name when the run began; a slice
    // reads it again, since other work may have changed it meanwhile.
    std::map<QString, qint64> m_accountIdsByName;
    QList<qint64> m_userIds;
    qsizetype m_nextUser = 0;
};
