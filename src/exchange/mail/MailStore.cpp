// GMime's headers come before Qt's: GLib uses "signals" as a name.
#include <gmime/gmime.h>

#include "MailStore.h"

#include "ExchangeLog.h"
#include "MessageEnvelope.h"
#include "TranslateText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <fcntl.h>

namespace {

// GObject references released on every path.
template <typename T> struct Unref {
    // Null is accepted, so a handle whose open failed can be released like any other.
    void operator()(T* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T> using GRef = std::unique_ptr<T, Unref<T>>;

GRef<GMimeStream> openStream(const QString& path, QString& reason)
{
    GError* error = nullptr;
    GRef<GMimeStream> stream(
        g_mime_stream_fs_open(QFile::encodeName(path).constData(), O_RDONLY, 0, &error));
    if (!stream) {
        reason = error ? QString::fromUtf8(error->message) : QString();
        if (error)
            g_error_free(error);
    }
    return stream;
}

// One message after the other from an mbox file.
class Mbox : public MailStore {
public:
    explicit Mbox(GRef<GMimeStream> stream)
        : m_stream(std::move(stream)), m_parser(g_mime_parser_new_with_stream(m_stream.get()))
    {
        g_mime_parser_set_format(m_parser.get(), GMIME_FORMAT_MBOX);
    }

    Read next(MailEnvelope& envelope) override
    {
        // Each call builds one message from the parser's position, so messages come in file order.
        if (g_mime_parser_eos(m_parser.get()))
            return Read::End;
        const GRef<GMimeMessage> message(
            g_mime_parser_construct_message(m_parser.get(), nullptr));
        // A message that cannot be built ends the mailbox: this store never answers Unreadable,
        // and nothing after that point is read.
        if (!message) {
            // The parser finds no further "From " line: what is left is not a message.
            if (!g_mime_parser_eos(m_parser.get()))
                qCWarning(lcExchange) << "The mailbox ends in text that is not a message, at byte"
                                      << g_mime_parser_tell(m_parser.get());
            return Read::End;
        }
        envelope = ReadEnvelope(message.get());
        return Read::Message;
    }

private:
    // Declared before m_parser: the constructor passes m_stream.get() to the parser, so the stream
    // must be set first, and members are released in reverse, the parser before its stream.
    GRef<GMimeStream> m_stream;
    GRef<GMimeParser> m_parser;
};

// The messages of a Maildir, one file each.
class Maildir : public MailStore {
public:
    explicit Maildir(QStringList files) : m_files(std::move(files)) {}

    Read next(MailEnvelope& envelope) override
    {
        if (m_next >= m_files.size())
            return Read::End;
        // m_next moves on before the file is opened, so a failing file is reported once as
        // Unreadable and the next call takes the following one.
        const QString& path = m_files[m_next++];
        QString reason;
        const GRef<GMimeStream> stream = openStream(path, reason);
        if (!stream) {
            qCWarning(lcExchange) << "The message" << path << "could not be opened:" << reason;
            return Read::Unreadable;
        }
        const GRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
        const GRef<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
        if (!message) {
            qCWarning(lcExchange) << "The message" << path << "could not be read";
            return Read::Unreadable;
        }
        envelope = ReadEnvelope(message.get());
        return Read::Message;
    }

private:
    QStringList m_files;
    qsizetype m_next = 0;
};

bool isMaildir(const QDir& directory)
{
    // A directory counts as a Maildir when it holds a cur or a new subdirectory; the other may be
    // missing.
    return directory.exists(QStringLiteral("cur")) || directory.exists(QStringLiteral("new"));
}

// New and current messages by file name: Maildir names begin with the delivery time.
QStringList maildirMessages(const QDir& directory)
{
    QList<QFileInfo> files;
    for (const char* part : {"new", "cur"})
        files += QDir(directory.filePath(QLatin1String(part)))
                     .entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    // One sort over both subdirectories, so new and current messages mix in file-name order.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.fileName() < b.fileName();
    });
    QStringList paths;
    paths.reserve(files.size());
    for (const QFileInfo& file : files)
        if (!file.fileName().startsWith(QLatin1Char('.')))
            paths += file.filePath();
    return paths;
}

// Looks at the stream's first bytes and puts it back at its start.
bool beginsLikeMbox(GMimeStream* stream)
{
    char start[5];
    const ssize_t read = g_mime_stream_read(stream, start, sizeof start);
    g_mime_stream_reset(stream);
    // An empty file counts as a mailbox and gives no messages; a file shorter than five bytes, or
    // one not starting with "From ", is refused.
    return read == 0 || (read == sizeof start && QByteArrayView(start, read) == "From ");
}

} // namespace

std::unique_ptr<MailStore> OpenMailStore(const QString& path, QString& failure)
{
    // GMime is set up before any stream or parser is made.
    EnsureGMime();
    const QFileInfo info(path);
    const QString cannotRead = TranslateText(QStringLiteral("The received messages cannot be read:")) +
                               QLatin1Char('\n') + path;
    // A directory must be a Maildir; anything else is opened as a file and must begin like an
    // mbox. On each failure the result is null and failure holds the translated message, the path
    // and the reason, one per line.
    if (info.isDir()) {
        const QDir directory(path);
        if (!isMaildir(directory)) {
            failure = cannotRead + QLatin1Char('\n') +
                      TranslateText(QStringLiteral("The directory is not a Maildir."));
            return {};
        }
        return std::make_unique<Maildir>(maildirMessages(directory));
    }
    QString reason;
    GRef<GMimeStream> stream = openStream(path, reason);
    if (!stream) {
        failure = cannotRead + QLatin1Char('\n') + reason;
        return {};
    }
    if (!beginsLikeMbox(stream.get())) {
        failure = cannotRead + QLatin1Char('\n') +
                  TranslateText(QStringLiteral("The file is not a mailbox (mbox)."));
        return {};
    }
    return std::make_unique<Mbox>(std::move(stream));
}
