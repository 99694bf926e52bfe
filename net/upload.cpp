#include "net/upload.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>

namespace Net {

namespace {
// The name of a key's kind as ssh writes it in known_hosts: the blob of an
// SSH public key begins with it (a 32-bit length, then the name).
QString keyTypeOf(const QByteArray &blob)
{
    if (blob.size() < 4)
        return QString();
    const quint32 length = qFromBigEndian<quint32>(blob.constData());
    if (length == 0 || length > quint32(blob.size() - 4) || length > 64)
        return QString();
    return QString::fromLatin1(blob.mid(4, qsizetype(length)));
}

QByteArray pathInUrl(const QString &path)
{
    QByteArray encoded;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        encoded += '/' + QUrl::toPercentEncoding(part);
    return encoded;
}

// The line that names the server in known_hosts: the bare host on ssh's own
// port, "[host]:port" on any other, as ssh itself writes it.
QByteArray knownHostName(const QString &host, int port)
{
    if (port == 0 || port == 22)
        return host.toUtf8();
    return '[' + host.toUtf8() + "]:" + QByteArray::number(port);
}

// Appends the key, as ssh would, to the known hosts file; the file and its
// folder are made for this user alone when missing.
bool addKnownHost(const QString &file, const QString &host, int port, const QString &type, const QByteArray &key)
{
    const QFileInfo info(file);
    if (!info.dir().exists()) {
        if (!QDir().mkpath(info.path()))
            return false;
        QFile::setPermissions(info.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFile known(file);
    const bool isNew = !known.exists();
    if (!known.open(QIODevice::Append | QIODevice::WriteOnly))
        return false;
    if (isNew)
        known.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // A file whose last line has no line break yet gets one first.
    if (!isNew && known.size() > 0) {
        QFile reader(file);
        if (reader.open(QIODevice::ReadOnly) && reader.seek(reader.size() - 1) && reader.read(1) != "\n")
            known.write("\n");
    }
    const QByteArray line = knownHostName(host, port) + ' ' + type.toLatin1() + ' ' + key + '\n';
    return known.write(line) == line.size() && known.flush();
}
} // namespace

Upload::Upload(Request request) : m_request(std::move(request)) {}

Upload::~Upload() = default;

QByteArray Upload::urlOf(const Request &request, const QString &remotePath)
{
    QByteArray url = request.protocol == Protocol::Sftp ? "sftp://" : "ftp://";
    // An address of IPv6 digits goes in brackets.
    url += request.host.contains(QLatin1Char(':')) ? '[' + request.host.toUtf8() + ']' : request.host.toUtf8();
    if (request.port > 0)
        url += ':' + QByteArray::number(request.port);
    const bool fromRoot = remotePath.startsWith(QLatin1Char('/'));
    if (!fromRoot)
        // A folder given without a leading slash is in the user's own folder
        // on the server: SFTP names it "~", FTP starts there.
        url += request.protocol == Protocol::Sftp ? "/~" : "";
    else if (request.protocol != Protocol::Sftp)
        // FTP reads a path from where the login leaves it; "%2F" goes to the
        // root first.
        url += "/%2F";
    url += pathInUrl(remotePath);
    return url;
}

void Upload::configure(CURL *easy)
{
    m_file.setFileName(m_request.localPath);
    if (!QFileInfo(m_request.localPath).isFile() || !m_file.open(QIODevice::ReadOnly)) {
        m_readFailed = true;
        cancel();
        return;
    }
    const QByteArray url = urlOf(m_request, m_request.remotePath);
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, m_request.protocol == Protocol::Sftp ? "sftp" : "ftp");
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_file.size()));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Upload::readCallback);
    curl_easy_setopt(easy, CURLOPT_READDATA, this);
    curl_easy_setopt(easy, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(m_request.connectLimitMs));
    curl_easy_setopt(easy, CURLOPT_USERNAME, m_request.userName.toUtf8().constData());
    if (!m_request.password.isEmpty())
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_request.password.toUtf8().constData());
    switch (m_request.protocol) {
    case Protocol::Sftp:
        curl_easy_setopt(easy, CURLOPT_SSH_KNOWNHOSTS, QFile::encodeName(m_request.knownHostsFile).constData());
        curl_easy_setopt(easy, CURLOPT_SSH_KEYFUNCTION, &Upload::keyCallback);
        curl_easy_setopt(easy, CURLOPT_SSH_KEYDATA, this);
        if (!m_request.keyFile.isEmpty()) {
            curl_easy_setopt(easy, CURLOPT_SSH_AUTH_TYPES, long(CURLSSH_AUTH_PUBLICKEY));
            curl_easy_setopt(easy, CURLOPT_SSH_PRIVATE_KEYFILE, QFile::encodeName(m_request.keyFile).constData());
            if (!m_request.keyPassphrase.isEmpty())
                curl_easy_setopt(easy, CURLOPT_KEYPASSWD, m_request.keyPassphrase.toUtf8().constData());
        } else {
            // Without a key file named, libcurl would try the default ones
            // and ask for no passphrase: the password alone.
            curl_easy_setopt(easy, CURLOPT_SSH_AUTH_TYPES, long(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
        }
        break;
    case Protocol::FtpTls:
        // The login and every file go over TLS, or nothing does.
        curl_easy_setopt(easy, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        break;
    case Protocol::Ftp:
        curl_easy_setopt(easy, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        break;
    }
}

size_t Upload::readCallback(char *buffer, size_t size, size_t count, void *self)
{
    auto *upload = static_cast<Upload *>(self);
    const qint64 read = upload->m_file.read(buffer, qint64(size * count));
    if (read < 0) {
        upload->m_readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    upload->m_sent.fetch_add(read);
    upload->noteActivity(false);
    return size_t(read);
}

int Upload::keyCallback(CURL *, const curl_khkey *, const curl_khkey *foundKey, curl_khmatch match, void *self)
{
    auto *upload = static_cast<Upload *>(self);
    if (match == CURLKHMATCH_OK)
        return CURLKHSTAT_FINE;
    // libcurl gives the key as raw bytes with their length, or as base64
    // text when the length is 0.
    const QByteArray blob = foundKey->len > 0 ? QByteArray(foundKey->key, qsizetype(foundKey->len))
                                              : QByteArray::fromBase64(QByteArray(foundKey->key));
    upload->m_key = blob.toBase64();
    upload->m_keyType = keyTypeOf(blob);
    upload->m_fingerprint = QStringLiteral("SHA256:")
        + QString::fromLatin1(QCryptographicHash::hash(blob, QCryptographicHash::Sha256)
                                  .toBase64(QByteArray::OmitTrailingEquals));
    if (match == CURLKHMATCH_MISMATCH) {
        upload->m_keyChanged = true;
        return CURLKHSTAT_REJECT;
    }
    const Request &request = upload->m_request;
    if (!request.acceptedKey.isEmpty() && request.acceptedKey == upload->m_key && !upload->m_keyType.isEmpty()
        && addKnownHost(request.knownHostsFile, request.host, request.port, upload->m_keyType, upload->m_key))
        return CURLKHSTAT_FINE;
    upload->m_keyUnknown = true;
    return CURLKHSTAT_REJECT;
}

// A write the server refused, told apart from a connection lost: over SFTP
// the file was opened there and its bytes went, and libcurl has no word of
// its own for the failure (a lost connection comes with one, or before any
// byte); over FTP every byte went and the server then said it did not keep
// the file.
bool Upload::writeRefused(CURLcode code) const
{
    const bool sentAny = m_sent.load() > 0;
    const bool sentAll = m_sent.load() == m_file.size();
    const bool ownWords = errorText() != QString::fromUtf8(curl_easy_strerror(code));
    switch (m_request.protocol) {
    case Protocol::Sftp:
        return code == CURLE_SSH && sentAny && !ownWords;
    case Protocol::FtpTls:
    case Protocol::Ftp:
        return (code == CURLE_PARTIAL_FILE || code == CURLE_UPLOAD_FAILED) && sentAll;
    }
    return false;
}

void Upload::finished(CURL *, Stop stop, CURLcode code)
{
    if (m_keyChanged)
        m_end = End::ChangedHostKey;
    else if (m_keyUnknown)
        m_end = End::UnknownHostKey;
    else if (m_readFailed)
        m_end = End::Unreadable;
    else if (stop != Stop::Finished)
        m_end = End::Failed;
    else if (code == CURLE_OK)
        m_end = End::Sent;
    else if (code == CURLE_LOGIN_DENIED)
        m_end = End::LoginRefused;
    else if (code == CURLE_REMOTE_DISK_FULL)
        m_end = End::RemoteFull;
    else if (writeRefused(code))
        m_end = End::WriteRefused;
    else
        m_end = End::Failed;
    m_file.close();
}

} // namespace Net
