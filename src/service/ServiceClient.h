#pragma once

#include "ServiceSettings.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <array>

class Prompter;
class QHttpMultiPart;
class QNetworkReply;

// The sixteen text slots of a request, h1 (the command) to h16; empty ones are not sent.
using ServiceFields = std::array<QString, 16>;

struct ServiceAnswer {
    bool ok = false;
    QString text;        // the body as text
    QByteArray body;     // the body as it came, for pictures
    QString contentType; // the Content-Type field, e.g. "image/jpeg"
};

// The one HTTPS client of the online service. Requests run one at a time on the interface
// thread: the caller waits for the answer while the windows keep repainting, the wait cursor
// shows and the user's clicks and keys wait until the answer is in. Cookies the service sets are
// kept for the rest of the run. Certificates are always verified, against the system's CAs plus the
// CA file of the settings.
class ServiceClient : public QObject {
    Q_OBJECT
public:
    static inline const QString FailureMessage =
        QStringLiteral("Connection to Veltrano server failed.  Check your internet connection.");
    // Answers larger than this are refused as a failed request.
    static constexpr qint64 AnswerLimit = 64LL * 1024 * 1024;

    explicit ServiceClient(QObject* parent = nullptr);

    void setSettings(const ServiceSettings& settings);
    const ServiceSettings& settings() const { return m_settings; }
    // Where the failure message goes; none: failures are only logged.
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

    // One form request. A failure (no connection, time-out, TLS or HTTP error, an answer too
    // large) shows FailureMessage and answers ok = false.
    ServiceAnswer ServiceRequest(const ServiceFields& fields);
    // The same as multipart/form-data, with `bytes`, when not empty, as the part "file" of a
    // file named "temp" + `suffix`, whose type follows from the suffix.
    ServiceAnswer ServiceUpload(const QString& suffix, const QByteArray& bytes,
                                const ServiceFields& fields);

    // Read time-outs: how long the service may stay silent during a request.
    int requestTimeoutMs = 10000;
    int uploadTimeoutMs = 30000;

    // The body of a form request: "h1=...&h2=..." with every value percent-encoded (UTF-8), so
    // that no character of a value can add or change a field.
    static QByteArray formBody(const ServiceFields& fields);

private:
    QNetworkRequest newRequest(int timeoutMs) const;
    ServiceAnswer await(QNetworkReply* reply, const QString& command);
    ServiceAnswer fail(const QString& command, const QString& why);

    QNetworkAccessManager m_network;
    ServiceSettings m_settings;
    QSslConfiguration m_tls;
    Prompter* m_prompter = nullptr;
};
