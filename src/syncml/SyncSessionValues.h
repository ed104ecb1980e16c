#pragma once

#include <QString>

// The values one synchronization session works with, shared by the message builder, the
// session driver and the exchange of contacts.
struct SyncSessionValues {
    static inline const QString SyncVersion = QStringLiteral("1.1");

    // Grows for every session while the program runs; not stored.
    int SessionCounter = 0;
    int MessageCounter = 0;
    int CommandCounter = 0;
    int MessageNumber = 0;

    QString SessionHost;
    QString SessionHostUrl; // the address typed, never replaced
    QString TargetUri;      // the address typed, then the server's RespURI
    QString SessionUser;
    QString SessionPassword;
    QString SessionDatabase;
    int SessionPort = 80;
    bool SessionOnServiceServer = false;

    bool SendCredentials = false;
    // Empty until the server accepts the credentials.
    QString SessionKey;
    bool authenticated() const { return !SessionKey.isEmpty(); }

    // Taken from the header of every answer.
    QString ServerMsgId;
    QString ServerTargetUri;
    QString ServerUri;

    QString DeviceId;
    // Source of local item identifiers and anchors; only grows.
    qint64 ItemCounter = 0;

    bool SlowSync = false;
    QString LastAnchorSent;
    QString LastSyncTime;
    bool NothingMore = false;
    bool CancelRequested = false;
    QString SessionError;

    // `SessionHost` in lower case, without its scheme: the LUID map's key does not depend on
    // the choice between http and https.
    QString hostPart() const
    {
        QString host = SessionHost.toLower();
        const qsizetype scheme = host.indexOf(QLatin1String("://"));
        if (scheme >= 0)
            host = host.mid(scheme + 3).trimmed();
        return host;
    }
};
