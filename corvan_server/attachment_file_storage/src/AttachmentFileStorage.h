#pragma once

#include <QObject>

// Keeps the files of attachments under the server's attachments directory.
// One per server, a child of the server found by its object name.
//
// Stand-in: the storage itself is not built yet; its operations arrive
// with it, behind this interface.
class AttachmentFileStorage : public QObject
{
    Q_OBJECT

public:
    // The parent's storage, created as its child on the first call.
    static AttachmentFileStorage *instance(QObject *parent);

protected:
    explicit AttachmentFileStorage(QObject *parent);
};
