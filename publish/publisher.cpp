/*
 * Publishes a site one file at a time. plan() loads the record of what the place already holds and
 * picks the changed files. start() resets the run and calls next(), which copies a file in chunks
 * to a folder place or hands it to a Net::Upload for a server. Each file ends in fileDone() or
 * skipUnreadable(), which advance m_index and call next() again, until finishSending() or a
 * failure calls finish(). finish() saves the record of files not yet saved, stops the ticker,
 * drops open files and emits ended(). Progress goes out through report(), from each copied chunk
 * or from the ticker polling the upload.
 */
#include "publish/publisher.h"

#include "net/upload.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace Publish {

namespace {
// A folder place is written in steps of this size, so the window stays
// responsive and Cancel is heard between them.
constexpr qint64 kCopyStep = 256 * 1024;
// How often, while a file goes to a server, the ticker reads the upload's bytes sent and passes
// them to report().
constexpr int kTickMs = 100;
// The record goes to the disk at most this often while files are sent, and
// whenever the publish ends: a write of it waits for the disk (tens of
// milliseconds), which after every one of many small files would take
// longer than sending them. A program that dies in between sends those last
// files again the next time.
constexpr int kRecordEveryMs = 1000;

// Ends most failure and cancel messages: files are put in the record as they are sent, and
// finish() saves any not yet written, so those are not sent again.
const QString kGoesOn = QStringLiteral("The files sent before are recorded: the next publish goes on from there.");
} // namespace

// The record's file is chosen from the records folder and the place. The ticker is started only by
// sendToServer(), and it reports only while an upload is set.
Publisher::Publisher(const QString &siteFolder, const Place &place, const QString &recordsFolder,
                     const QString &knownHostsFile, QObject *parent)
    : QObject(parent), m_siteFolder(siteFolder), m_place(place),
      m_recordFile(Record::fileFor(recordsFolder, place)), m_knownHostsFile(knownHostsFile)
{
    m_ticker.setInterval(kTickMs);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        if (m_upload)
            report(m_upload->bytesSent());
    });
}

// The upload's end callback captures this object, so a running upload is forgotten and cancelled
// before the object goes.
Publisher::~Publisher()
{
    if (m_upload) {
        m_upload->forget();
        m_upload->cancel();
    }
}

// Must run before start(). It loads the record, keeps the files changedFiles() picks against it,
// and sums their sizes for overall progress; a negative size counts as 0.
void Publisher::plan()
{
    m_record.load(m_recordFile);
    m_toSend = changedFiles(scanSite(m_siteFolder), m_record);
    m_bytesToSend = 0;
    for (const SiteFile &file : m_toSend)
        m_bytesToSend += qMax<qint64>(file.state.size, 0);
}

// Clears everything a previous run left, including the fingerprint and host key an earlier end
// kept, then sends the first file. m_toSend is kept from plan().
void Publisher::start()
{
    m_index = 0;
    m_bytesDone = 0;
    m_sent.clear();
    m_unread.clear();
    m_unsaved.clear();
    m_lastSave.invalidate();
    m_end = End::None;
    m_message.clear();
    m_fingerprint.clear();
    m_hostKey.clear();
    m_running = true;
    next();
}

// Does nothing once the run has ended. The upload is dropped before finish(), so its queued end
// fails the pointer check in sendToServer(). A folder copy in progress is discarded by
// cancelWriting(), which leaves the target as it was.
void Publisher::cancel()
{
    if (!m_running)
        return;
    if (m_upload) {
        m_upload->forget();
        m_upload->cancel();
        m_upload.reset();
    }
    if (m_writing)
        m_writing->cancelWriting();
    finish(End::Cancelled, QStringLiteral("Publishing was cancelled. ") + kGoesOn);
}

// Joins the place's folder and the relative path with one slash, trimming trailing slashes but
// keeping a lone "/". For example, "/www/" and "a/b.html" give "/www/a/b.html", and "/" gives
// "/a/b.html". An empty folder leaves the path relative to the user's folder on the server.
QString Publisher::remotePath(const QString &relative) const
{
    QString folder = m_place.folder;
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    if (folder.isEmpty())
        return relative;
    return folder == QLatin1String("/") ? folder + relative : folder + QLatin1Char('/') + relative;
}

// Sends the file at m_index, or ends the run when every file is done. For a folder place it makes
// the target's directories and opens the source and a QSaveFile; the copy then goes on from the
// event loop.
void Publisher::next()
{
    if (!m_running)
        return;
    if (m_index >= m_toSend.size()) {
        finishSending();
        return;
    }
    const SiteFile &file = m_toSend[m_index];
    if (!file.readable()) {
        skipUnreadable(file);
        return;
    }
    report(0);
    if (m_place.isServer()) {
        sendToServer(file);
        return;
    }
    const QString target = QDir(m_place.folder).filePath(file.relative);
    QDir().mkpath(QFileInfo(target).path());
    m_reading = std::make_unique<QFile>(file.path);
    m_writing = std::make_unique<QSaveFile>(target);
    if (!m_reading->open(QIODevice::ReadOnly)) {
        m_reading.reset();
        m_writing.reset();
        skipUnreadable(file);
        return;
    }
    // A target that cannot be opened stops the whole run. An unreadable source, unlike it, only
    // skips that file.
    if (!m_writing->open(QIODevice::WriteOnly)) {
        finish(End::Failed, QStringLiteral("Could not write %1 (%2), so publishing stopped there. %3")
                                .arg(QDir::toNativeSeparators(target), m_writing->errorString(), kGoesOn));
        return;
    }
    // The copy is queued rather than called, so each chunk returns to the event loop first and
    // Cancel can run between chunks.
    QTimer::singleShot(0, this, &Publisher::copyStep);
}

// Copies one chunk of at most kCopyStep bytes per call and queues itself again until the source is
// at its end.
void Publisher::copyStep()
{
    if (!m_running || !m_writing)
        return;
    const SiteFile &file = m_toSend[m_index];
    const QByteArray bytes = m_reading->read(kCopyStep);
    // An empty read before the end means a read error, so the file is skipped as in next().
    if (bytes.isEmpty() && !m_reading->atEnd()) {
        // The copy begun is dropped: what the place had stays as it was.
        m_writing->cancelWriting();
        m_reading.reset();
        m_writing.reset();
        skipUnreadable(file);
        return;
    }
    // On a short write m_writing is not reset, because folderWriteFailed() reads the target's name
    // from it.
    if (m_writing->write(bytes) != bytes.size()) {
        const QString why = m_writing->errorString();
        m_writing->cancelWriting();
        folderWriteFailed(file, why);
        return;
    }
    report(m_reading->pos());
    if (!m_reading->atEnd()) {
        QTimer::singleShot(0, this, &Publisher::copyStep);
        return;
    }
    m_reading.reset();
    // Only commit() puts the new file in place of the old; a failure there is reported like a
    // failed write.
    if (!m_writing->commit()) {
        folderWriteFailed(file, m_writing->errorString());
        return;
    }
    m_writing.reset();
    fileDone(file);
}

// The copy begun has been dropped. A disk without room for the file is
// said in words of its own: the system's word for it does not always come
// through the buffered write.
void Publisher::folderWriteFailed(const SiteFile &file, const QString &why)
{
    // Must be called before m_writing is reset. A full disk is guessed by comparing free space
    // with the file's whole size: for example, 2 MB free for a 5 MB file gives RemoteFull.
    const QString target = m_writing->fileName();
    const QStorageInfo disk(QFileInfo(target).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() < file.state.size) {
        finish(End::RemoteFull, QStringLiteral("The disk is full: %1 could not be written to %2. %3")
                                    .arg(file.relative, QDir::toNativeSeparators(m_place.folder), kGoesOn));
        return;
    }
    finish(End::Failed, QStringLiteral("Could not write %1 (%2), so publishing stopped there. %3")
                            .arg(QDir::toNativeSeparators(target), why, kGoesOn));
}

// Builds the request for one file. Any kind other than SFTP or FTP with TLS goes by plain FTP.
// m_secret is the key's passphrase when an SFTP key file is set, and the password otherwise.
void Publisher::sendToServer(const SiteFile &file)
{
    Net::Upload::Request request;
    switch (m_place.kind) {
    case Place::Kind::Sftp:
        request.protocol = Net::Upload::Protocol::Sftp;
        break;
    case Place::Kind::FtpTls:
        request.protocol = Net::Upload::Protocol::FtpTls;
        break;
    default:
        request.protocol = Net::Upload::Protocol::Ftp;
        break;
    }
    request.host = m_place.host;
    request.port = m_place.port;
    request.remotePath = remotePath(file.relative);
    request.localPath = file.path;
    request.userName = m_place.user;
    if (m_place.kind == Place::Kind::Sftp && !m_place.keyFile.isEmpty()) {
        request.keyFile = m_place.keyFile;
        request.keyPassphrase = m_secret;
    } else {
        request.password = m_secret;
    }
    request.knownHostsFile = m_knownHostsFile;
    request.acceptedKey = m_acceptedKey;
    request.connectLimitMs = m_noAnswerLimitMs;
    m_upload = std::make_shared<Net::Upload>(std::move(request));
    m_upload->setIdleLimitMs(m_noAnswerLimitMs);
    Net::Upload *upload = m_upload.get();
    // Told on the transfer thread; the rest happens on this object's own.
    m_upload->whenEnded([this, upload] {
        QMetaObject::invokeMethod(
            this, [this, upload] {
                // An upload cancelled or replaced in the meantime no longer matches m_upload, so
                // its late end is dropped.
                if (m_upload.get() == upload)
                    serverDone();
            },
            Qt::QueuedConnection);
    });
    // The ticker reports the upload's bytes sent every kTickMs until serverDone() or finish()
    // stops it.
    m_ticker.start();
    Net::TransferThread::start(m_upload);
}

// Takes the upload out of m_upload and turns its end into either the next file or a finish with a
// message. A host key end keeps the fingerprint and key so they can be read after ended().
void Publisher::serverDone()
{
    m_ticker.stop();
    const std::shared_ptr<Net::Upload> upload = std::exchange(m_upload, nullptr);
    const SiteFile &file = m_toSend[m_index];
    const QString where = m_place.describe();
    switch (upload->end()) {
    case Net::Upload::End::Sent:
        // A sent file counts as its whole size, whatever the ticker last saw.
        report(file.state.size);
        fileDone(file);
        return;
    case Net::Upload::End::UnknownHostKey:
        m_fingerprint = upload->hostKeyFingerprint();
        m_hostKey = upload->hostKey();
        finish(End::UnknownHostKey, QStringLiteral("This computer does not know the server %1 yet.").arg(m_place.host));
        return;
    case Net::Upload::End::ChangedHostKey:
        m_fingerprint = upload->hostKeyFingerprint();
        m_hostKey = upload->hostKey();
        finish(End::ChangedHostKey,
               QStringLiteral("Warning: the server %1 shows a different key from the one this computer knows for it "
                              "(its key is now %2). Someone may be pretending to be the server, so nothing was sent. "
                              "If the server's owner tells you the key was changed, remove the server's old line from "
                              "%3 and publish again.")
                   .arg(m_place.host, m_fingerprint, QDir::toNativeSeparators(m_knownHostsFile)));
        return;
    case Net::Upload::End::LoginRefused:
        finish(End::LoginRefused,
               QStringLiteral("The server %1 refused the login: the user name or the password is wrong. %2")
                   .arg(m_place.host, kGoesOn));
        return;
    case Net::Upload::End::Unreadable:
        skipUnreadable(file);
        return;
    case Net::Upload::End::RemoteFull:
        finish(End::RemoteFull, QStringLiteral("The server's disk is full: %1 could not be sent to %2. %3")
                                    .arg(file.relative, where, kGoesOn));
        return;
    // A refused write is reported as RemoteFull, in words that also allow for a size limit on the
    // server.
    case Net::Upload::End::WriteRefused:
        finish(End::RemoteFull,
               QStringLiteral("The server could not write the file: %1 could not be sent to %2. Most likely the "
                              "server's disk is full, or the file is larger than the server allows. %3")
                   .arg(file.relative, where, kGoesOn));
        return;
    case Net::Upload::End::Failed:
        break;
    }
    // An idle stop and curl's own timeout both read as no answer. The limit is shown in whole
    // seconds, so 30000 ms reads as 30.
    if (upload->stop() == Net::Transfer::Stop::Idle || upload->code() == CURLE_OPERATION_TIMEDOUT) {
        finish(End::NoAnswer, QStringLiteral("The server %1 did not answer for %2 seconds, so publishing stopped. %3")
                                  .arg(m_place.host)
                                  .arg(m_noAnswerLimitMs / 1000)
                                  .arg(kGoesOn));
        return;
    }
    // TLS is verified or nothing goes: these say why in words of their own.
    if (upload->code() == CURLE_PEER_FAILED_VERIFICATION || upload->code() == CURLE_SSL_CACERT_BADFILE) {
        finish(End::Failed, QStringLiteral("The certificate of the server %1 could not be verified (%2), so nothing "
                                           "more was sent: someone may be pretending to be the server. %3")
                                .arg(m_place.host, upload->errorText(), kGoesOn));
        return;
    }
    if (upload->code() == CURLE_USE_SSL_FAILED) {
        finish(End::Failed, QStringLiteral("The server %1 does not offer TLS, so nothing more was sent. Choose plain "
                                           "FTP only if you accept that your password goes unprotected. %2")
                                .arg(m_place.host, kGoesOn));
        return;
    }
    finish(End::Failed, QStringLiteral("Publishing stopped while sending %1 to %2: %3. %4")
                            .arg(file.relative, where, upload->errorText(), kGoesOn));
}

// Puts the file in the in-memory record. The record is written to disk on the first file and then
// only once kRecordEveryMs has passed since the last write. If that write fails, saveRecord() has
// already finished the run, so nothing more happens here.
void Publisher::fileDone(const SiteFile &file)
{
    m_record.files.insert(file.relative, file.state);
    m_unsaved.append(file.relative);
    if (!m_lastSave.isValid() || m_lastSave.hasExpired(kRecordEveryMs)) {
        if (!saveRecord())
            return;
    }
    // The file counts as sent even while it waits in m_unsaved; a later failed save takes it back
    // out of m_sent.
    m_sent.append(file.relative);
    m_bytesDone += qMax<qint64>(file.state.size, 0);
    emit fileSent(file.relative);
    ++m_index;
    next();
}

// A file of the site that cannot be read is not sent and not recorded, so
// the next publish tries it again; the others go on.
void Publisher::skipUnreadable(const SiteFile &file)
{
    // The whole size of a skipped file still counts as done, so overall progress reaches
    // m_bytesToSend.
    m_unread.append(file.path);
    m_bytesDone += qMax<qint64>(file.state.size, 0);
    ++m_index;
    next();
}

// Ends as Done when every file was read. Otherwise it ends as Unreadable, with a message naming
// the skipped files and counting those sent; for example, two skipped and three sent give the list
// and "The other 3 files that had changed were sent."
void Publisher::finishSending()
{
    if (m_unread.isEmpty()) {
        finish(End::Done);
        return;
    }
    QStringList names;
    for (const QString &path : std::as_const(m_unread))
        names << QDir::toNativeSeparators(path);
    const QString sent = m_sent.isEmpty() ? QStringLiteral("No other file had changed.")
                         : m_sent.size() == 1
                             ? QStringLiteral("The other file that had changed was sent.")
                             : QStringLiteral("The other %1 files that had changed were sent.").arg(m_sent.size());
    finish(End::Unreadable,
           names.size() == 1
               ? QStringLiteral("Could not read the file %1, so it was not sent. %2 The next publish tries it again.")
                     .arg(names.first(), sent)
               : QStringLiteral("Could not read these files, so they were not sent: %1. %2 The next publish tries "
                                "them again.")
                     .arg(names.join(QStringLiteral(", ")), sent));
}

// Emits the current file's bytes done and size, and the run's total as the earlier files' bytes
// plus this file's. For example, 1000 bytes done before and 300 of this file give 1300. Nothing is
// emitted once m_index is past the last file.
void Publisher::report(qint64 fileDone)
{
    if (m_index >= m_toSend.size())
        return;
    const SiteFile &file = m_toSend[m_index];
    emit progress(file.relative, fileDone, file.state.size, m_bytesDone + fileDone, m_bytesToSend);
}

// Writes the record and restarts the save clock even on failure. On failure the files written
// since the last save leave m_sent, and the run finishes as RecordFailed. The message names the
// last file and counts the rest, so four lost files read as "x and 3 more files".
bool Publisher::saveRecord()
{
    QString why;
    const bool saved = m_record.save(m_recordFile, &why);
    m_lastSave.start();
    if (saved) {
        m_unsaved.clear();
        return true;
    }
    const QStringList lost = std::exchange(m_unsaved, {});
    for (const QString &relative : lost)
        m_sent.removeOne(relative);
    finish(End::RecordFailed,
           lost.size() == 1 ? QStringLiteral("%1 was sent, but the record of what was sent could not be written (%2). "
                                             "The next publish sends it again.")
                                  .arg(lost.first(), why)
                            : QStringLiteral("%1 and %2 more files were sent, but the record of what was sent could "
                                             "not be written (%3). The next publish sends them again.")
                                  .arg(lost.last())
                                  .arg(lost.size() - 1)
                                  .arg(why));
    return false;
}

// If the save of unsaved files fails, saveRecord() has already finished the run as RecordFailed,
// and this end and message are dropped.
void Publisher::finish(End end, const QString &message)
{
    // What was sent since the record was last written is written now,
    // however the publish ends.
    if (!m_unsaved.isEmpty() && end != End::RecordFailed) {
        if (!saveRecord())
            return;
    }
    // Dropping m_writing here without commit() leaves a folder target as it was.
    m_ticker.stop();
    m_reading.reset();
    m_writing.reset();
    m_running = false;
    m_end = end;
    m_message = message;
    // next() and copyStep() check m_running, so a copy step still queued does nothing after this.
    emit ended();
}

} // namespace Publish
