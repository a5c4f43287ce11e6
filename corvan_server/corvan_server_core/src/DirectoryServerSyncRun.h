#pragma once

#include "LdapAttribute.h"
#include "LdapEntry.h"
#include "User.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <map>
#include <optional>
#include <set>

class Engine;

// Applies the entries of one finished search for users to the local users:
// creates or updates the user of each entry, then suspends the directory
// users the entries lack, but for those made since the search was sent,
// and none when an entry came without its user name.
// All of it, the indexing of entries and accounts included, goes in
// slices, each in its own turn of the event loop, so that clients are
// served while a large directory is applied. A run stopped
// before it finished ends where it is, logged: the users applied so far
// stay as the directory holds them, and a user is suspended only once every
// entry was applied. Main thread only.
class DirectoryServerSyncRun : public QObject
{
    Q_OBJECT

public:
    // A slice ends after this many steps (an entry or a user indexed,
    // applied or checked), or once it took SliceMillis, whichever comes
    // first; at least one step is taken.
    static constexpr int DefaultSliceSize = 256;
    static constexpr qint64 SliceMillis = 5;

    // The entries are what a search found; usersMadeSinceSearch, those
    // made since it was sent, to which the run adds those made during it,
    // none when some were made unannounced: the run then suspends nobody.
    DirectoryServerSyncRun(Engine *engine, const QList<LdapEntry> &entries,
                           const std::optional<QSet<qint64>> &usersMadeSinceSearch, int sliceSize, QObject *parent);
    ~DirectoryServerSyncRun() override;

    // Queues the first slice.
    void start();
    // Ends an unfinished run before its next step; deleting it does too.
    void stop();
    bool isFinished() const { return m_phase == Finished; }

signals:
    void finished();

private:
    enum Phase { NotStarted, IndexingEntries, IndexingAccounts, Applying, Suspending, Finished, Stopped };
    // The account an entry's name matches when the run began.
    struct Account
    {
        qint64 userId;
        bool isExact;
    };

    void runSlice();
    void queueSlice();
    // One step of the current phase, or the move to the next phase.
    void step();
    void indexEntry(const LdapEntry &entry);
    void indexAccount(const User &user);
    void applyEntry(const QString &name, const QList<LdapAttribute> &attributes);
    void suspendIfGone(qint64 userId);
    // The account an entry of that lower-cased name updates, as it is now.
    User accountOf(const QString &name);

    Engine *m_engine;
    std::optional<QSet<qint64>> m_usersMadeSinceSearch;
    bool m_isApplyingEntry = false;
    int m_sliceSize;
    Phase m_phase = NotStarted;
    QString m_attrNameForUserAuth;
    // The search's entries until indexed, then the accounts until indexed,
    // then the ids of the users to check.
    QList<LdapEntry> m_entries;
    QList<User> m_accounts;
    QList<qint64> m_userIds;
    qsizetype m_next = 0;
    // Entries by lower-cased user name, applied in name order.
    std::map<QString, QList<LdapAttribute>> m_attributesByUserName;
    std::map<QString, QList<LdapAttribute>>::const_iterator m_nextEntry;
    // Every value of the entries' user-name attribute, lower-cased.
    std::set<QString> m_namesInDirectory;
    qsizetype m_appliedEntries = 0;
    // Entries without a value of the user-name attribute as it is spelled.
    qsizetype m_unnamedEntries = 0;
    // A slice reads the account again: other work may have changed it.
    std::map<QString, Account> m_accountsByName;
};
