#pragma once

#include <QString>

namespace Publish {

// Where a site is published to: a server by SFTP, FTP with TLS or plain FTP,
// or a folder of this computer (a mounted share, a USB stick).
struct Place
{
    enum class Kind { Sftp, FtpTls, Ftp, Folder };

    Kind kind = Kind::Sftp;
    QString host;
    int port = 0; // 0: the protocol's own
    QString user;
    // On a server: from its root when it begins with "/", else from the
    // user's own folder there. For a folder place: its path.
    QString folder;
    // SFTP: a private key file to log in with instead of a password.
    QString keyFile;
    // The address at which the published home page is seen on the web.
    QString homeAddress;

    bool isServer() const { return kind != Kind::Folder; }
    // What tells one place from another for the record of what it holds:
    // the kind, the server, the user and the folder. Never a secret.
    QString identity() const;
    // The place in a few words, for messages: "sftp://ann@example.org/www".
    QString describe() const;
};

} // namespace Publish
