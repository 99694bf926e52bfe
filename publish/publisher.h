#pragma once

#include "publish/place.h"
#include "publish/record.h"
#include "publish/site.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace Net {
class Upload;
}

namespace Publish {

// One publish of a site to a place: the site's files that changed since the
// last publish there are sent one after the other, the folders on the way
// made; the record says which were sent (written every second or so, and
// whenever the publish ends). It runs on the event loop
// (the network on the transfer thread, a folder place in small steps) and
// can be cancelled at any moment. No file of the site is ever changed.
class Publisher : public QObject
{
    Q_OBJECT
public:
    enum class End {
        None,            // not ended yet
        Done,            // every changed file sent (or none had changed)
        Cancelled,
        UnknownHostKey,  // the server's key is not known: ask, accept, start again
        ChangedHostKey,  // refused
        LoginRefused,
        Unreadable,      // every file sent but those of the site that could not be read
        RemoteFull,      // the place could not write a file: its disk is full, most likely
        NoAnswer,        // the server went silent for the time limit
        Failed,          // the connection, the server, the folder place
        RecordFailed,    // the record could not be written
    };

    // recordsFolder: where the records of places are kept; knownHostsFile:
    // the user's known SSH hosts.
    Publisher(const QString &siteFolder, const Place &place, const QString &recordsFolder,
              const QString &knownHostsFile, QObject *parent = nullptr);
    ~Publisher() override;

    // The password for the server, or the passphrase of the key file when
    // one is given; held in memory only.
    void setSecret(const QString &secret) { m_secret = secret; }
    // The host key the user accepted after an UnknownHostKey end.
    void setAcceptedHostKey(const QByteArray &key) { m_acceptedKey = key; }
    // How long the server may go without a word before publishing stops.
    void setNoAnswerLimitMs(int ms) { m_noAnswerLimitMs = ms; }

    // Looks at the site and the record: what start() is to send.
    void plan();
    const QList<SiteFile> &toSend() const { return m_toSend; }
    qint64 bytesToSend() const { return m_bytesToSend; }

    void start();
    void cancel();

    bool running() const { return m_running; }
    End end() const { return m_end; }
    // The plain-words message for an end other than Done.
    QString message() const { return m_message; }
    // The paths in the site of the files sent by this publish.
    QStringList sent() const { return m_sent; }
    // The files of the site (full paths) that could not be read, and so
    // were not sent.
    QStringList unread() const { return m_unread; }
    // After UnknownHostKey or ChangedHostKey: the key the server showed.
    QString hostKeyFingerprint() const { return m_fingerprint; }
    QByteArray hostKey() const { return m_hostKey; }
    QString recordFile() const { return m_recordFile; }

signals:
    // The file now being sent (its path in the site), its bytes sent so far
    // and its size, and the bytes of the whole publish.
    void progress(const QString &file, qint64 fileDone, qint64 fileSize, qint64 done, qint64 total);
    void fileSent(const QString &file);
    void ended();

private:
    void next();
    void sendToServer(const SiteFile &file);
    void serverDone();
    void copyStep();
    void folderWriteFailed(const SiteFile &file, const QString &why);
    void fileDone(const SiteFile &file);
    void skipUnreadable(const SiteFile &file);
    void finishSending();
    bool saveRecord();
    void finish(End end, const QString &message = QString());
    void report(qint64 fileDone);
    QString remotePath(const QString &relative) const;

    const QString m_siteFolder;
    const Place m_place;
    const QString m_recordFile;
    const QString m_knownHostsFile;
    QString m_secret;
    QByteArray m_acceptedKey;
    int m_noAnswerLimitMs = 30000;
    Record m_record;
    QList<SiteFile> m_toSend;
    qint64 m_bytesToSend = 0;
    qsizetype m_index = 0;
    qint64 m_bytesDone = 0; // of the files before the current one
    bool m_running = false;
    End m_end = End::None;
    QString m_message;
    QStringList m_sent;
    QStringList m_unread;
    // Sent, but not yet in the record on disk.
    QStringList m_unsaved;
    QElapsedTimer m_lastSave;
    QString m_fingerprint;
    QByteArray m_hostKey;
    std::shared_ptr<Net::Upload> m_upload;
    QTimer m_ticker;
    // A folder place: the file read and the one written in its place.
    std::unique_ptr<QFile> m_reading;
    std::unique_ptr<QSaveFile> m_writing;
};

} // namespace Publish
