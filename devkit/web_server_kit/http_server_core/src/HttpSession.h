#pragma once

#include <QObject>
#include <QString>

// A server-side session that expires when idle; its id is 40 lower-case
// hexadecimal digits of secure random bytes.
class HttpSession : public QObject
{
    Q_OBJECT

public:
    explicit HttpSession(QObject *parent = nullptr);
    ~HttpSession() override;

    QString id() const { return m_id; }
    // Milliseconds since the epoch, UTC.
    qint64 lastAccessTime() const { return m_lastAccessTime; }
    void setLastAccessTime(qint64 msecsSinceEpoch) { m_lastAccessTime = msecsSinceEpoch; }

signals:
    void isAboutToBeDestroyed(HttpSession *session);

private:
    QString m_id;
    qint64 m_lastAccessTime;
};

Q_DECLARE_METATYPE(HttpSession *)
