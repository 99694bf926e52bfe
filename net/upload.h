#pragma once

#include "net/transfer.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>
#include <atomic>

namespace Net {

// One file sent to a server: SFTP, FTP with TLS required, or plain FTP. The
// folders on the way are made when missing. The local file is only read.
//
// An SFTP server is trusted by its host key as the user's known hosts file
// lists it: a key the file does not know ends the transfer with
// End::UnknownHostKey and the key's fingerprint, for the user to judge; once
// accepted (acceptedKey), the next transfer adds it to the file. A key other
// than the one the file lists for the server is refused, always. TLS
// certificates are verified as for every transfer.
class Upload final : public Transfer
{
public:
    enum class Protocol { Sftp, FtpTls, Ftp };

    struct Request
    {
        Protocol protocol = Protocol::Sftp;
        QString host;
        int port = 0; // 0: the protocol's own
        QString remotePath; // from the server's root, "/" separated
        QString localPath;
        QString userName;
        QString password;
        // SFTP: a private key file, and the passphrase that opens it.
        QString keyFile;
        QString keyPassphrase;
        QString knownHostsFile;
        // The base64 key the user accepted for this server; added to the
        // known hosts file when the server shows it.
        QByteArray acceptedKey;
        int connectLimitMs = 20000;
    };

    enum class End {
        Sent,
        UnknownHostKey, // hostKeyFingerprint() says which
        ChangedHostKey,
        LoginRefused,
        Unreadable,  // the local file
        RemoteFull,  // the server's disk is full
        // The server took the login and the file but could not write it:
        // most often a full disk or a size the server allows no file past,
        // which SFTP servers report as a failure like any other.
        WriteRefused,
        Failed,      // stop(), code() and errorText() say why
    };

    explicit Upload(Request request);
    ~Upload() override;

    // The URL of a remote path on the server of a request, for messages and
    // for the transfer itself.
    static QByteArray urlOf(const Request &request, const QString &remotePath);

    // Any thread: the bytes of the file sent so far.
    qint64 bytesSent() const { return m_sent.load(); }

    // Once ended:
    End end() const { return m_end; }
    // The key the server showed when it was not known: its SHA-256
    // fingerprint as ssh prints it ("SHA256:" and unpadded base64), its kind
    // ("ssh-ed25519") and the key itself in base64.
    QString hostKeyFingerprint() const { return m_fingerprint; }
    QString hostKeyType() const { return m_keyType; }
    QByteArray hostKey() const { return m_key; }

protected:
    void configure(CURL *easy) override;
    void finished(CURL *easy, Stop stop, CURLcode code) override;

private:
    bool writeRefused(CURLcode code) const;
    static size_t readCallback(char *buffer, size_t size, size_t count, void *self);
    static int keyCallback(CURL *easy, const curl_khkey *knownKey, const curl_khkey *foundKey, curl_khmatch match,
                           void *self);

    const Request m_request;
    QFile m_file;
    bool m_readFailed = false;
    bool m_keyUnknown = false;
    bool m_keyChanged = false;
    std::atomic<qint64> m_sent = 0;
    End m_end = End::Failed;
    QString m_fingerprint;
    QString m_keyType;
    QByteArray m_key;
};

} // namespace Net
