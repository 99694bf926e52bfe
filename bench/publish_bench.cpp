// How long Publish Site takes to send a site of 200 files, 20 MB in all, to
// OpenSSH's sshd on loopback, beside OpenSSH's own sftp client sending the
// same files to the same server in the same run (`sftp -b`, one connection,
// a batch of put commands); and the publish after it, with nothing changed
// and with one file changed, which reads and hashes the site and sends at
// most that file.
//
// The server is started here in a temporary folder, with a host key and a
// user key made for the run; sshd logs users in only when run as root, so
// the benchmark does too.
#include "benchkit.h"
#include "publish/publisher.h"
#include "tests/publish/servers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kFiles = 200;
// Each file is 100 × 1024 = 102,400 bytes, so a full send is 200 × 102,400 = 20,480,000 bytes, the
// figure behind SetBytesProcessed.
constexpr qint64 kFileBytes = 100 * 1024; // 200 x 100 KB: 20 MB
// Files go round-robin over these folders: file0 in ".", file1 in images, file2 in css, file3 in
// docs/2026, file4 back in ".". QDir::cleanPath turns "./file0.bin" into "file0.bin".
const QStringList kFolders{QStringLiteral("."), QStringLiteral("images"), QStringLiteral("css"),
                           QStringLiteral("docs/2026")};

// Makes the parent folders first. A failed open or a short write stops the whole program, so a
// benchmark never runs on a half-written site.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("could not write %s", qPrintable(path));
}

// Made once for the run: the site, both keys, the running sshd and its known_hosts line. A
// non-empty failure makes every benchmark skip, and the fields after that step stay unset.
struct Bench
{
    QTemporaryDir dir;
    PublishTest::Server server;
    QString site;
    QStringList files; // relative
    QString key;
    QString knownHosts;
    QString recordsFolder;
    int port = 0;
    QString failure;

    Bench()
    {
        // Checked before anything is written, so a run without root leaves no files behind.
        if (::geteuid() != 0) {
            failure = QStringLiteral("sshd logs users in only when run as root");
            return;
        }
        site = dir.filePath(QStringLiteral("site"));
        // The fixed seed writes the same site in every run.
        QRandomGenerator random(11);
        for (int n = 0; n < kFiles; ++n) {
            QByteArray bytes(kFileBytes, '\0');
            for (char &c : bytes)
                c = char(random.bounded(256));
            const QString relative =
                QDir::cleanPath(kFolders[n % kFolders.size()] + QStringLiteral("/file%1.bin").arg(n));
            writeFile(site + QLatin1Char('/') + relative, bytes);
            files << relative;
        }
        const QString hostKey = dir.filePath(QStringLiteral("host_ed25519"));
        key = dir.filePath(QStringLiteral("id_ed25519"));
        // Both keys are made in the temporary folder with ssh-keygen, and a null result from
        // either run counts as failure.
        if (PublishTest::run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-f", hostKey}).isNull()
            || PublishTest::run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-f", key}).isNull()) {
            failure = QStringLiteral("ssh-keygen could not make the keys");
            return;
        }
        // The user key's public half is the only authorized key, in the file that sshd_config
        // names as AuthorizedKeysFile.
        QFile::copy(key + QStringLiteral(".pub"), dir.filePath(QStringLiteral("authorized_keys")));
        QDir().mkpath(QStringLiteral("/run/sshd"));
        // sshd listens only on loopback, takes keys but no passwords, lets root in and serves sftp
        // from inside itself. %2 is the temporary folder, so the pid file and authorized keys stay
        // there; StrictModes no turns off sshd's ownership and permission checks on those files.
        writeFile(dir.filePath(QStringLiteral("sshd_config")),
                  QStringLiteral("ListenAddress 127.0.0.1\nHostKey %1\nPidFile %2/sshd.pid\n"
                                 "AuthorizedKeysFile %2/authorized_keys\nStrictModes no\nPermitRootLogin yes\n"
                                 "PasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\n"
                                 "Subsystem sftp internal-sftp\nLogLevel ERROR\n")
                      .arg(hostKey, dir.path())
                      .toUtf8());
        port = PublishTest::freePort();
        // -D keeps sshd in the foreground and -e sends its log to standard error, so the server
        // object keeps hold of the process.
        if (!server.start(QStringLiteral("/usr/sbin/sshd"),
                          {"-D", "-e", "-f", dir.filePath(QStringLiteral("sshd_config")), "-p", QString::number(port)},
                          port)) {
            failure = QStringLiteral("sshd did not start");
            return;
        }
        QFile pub(hostKey + QStringLiteral(".pub"));
        pub.open(QIODevice::ReadOnly);
        knownHosts = dir.filePath(QStringLiteral("known_hosts"));
        writeFile(knownHosts, "[127.0.0.1]:" + QByteArray::number(port) + ' '
                                  + pub.readAll().split(' ').mid(0, 2).join(' ') + '\n');
        recordsFolder = dir.filePath(QStringLiteral("records"));
    }

    // The server is on this machine, so the remote path is a local folder; remote("floor") gives
    // <dir>/remote-floor, which forget can delete directly.
    QString remote(const QString &name) const { return dir.filePath(QStringLiteral("remote-") + name); }

    // One publish of the site to the remote folder; false when it did not
    // end with every file sent.
    bool publish(const QString &remoteFolder, int *sent)
    {
        Publish::Place place;
        place.kind = Publish::Place::Kind::Sftp;
        place.host = QStringLiteral("127.0.0.1");
        place.port = port;
        place.user = QStringLiteral("root");
        place.folder = remoteFolder;
        place.keyFile = key;
        Publish::Publisher publisher(site, place, recordsFolder, knownHosts);
        QEventLoop loop;
        QObject::connect(&publisher, &Publish::Publisher::ended, &loop, &QEventLoop::quit);
        publisher.plan();
        publisher.start();
        // If start() already ended the publish, ended was sent before the loop existed, and exec()
        // would then wait forever.
        if (publisher.running())
            loop.exec();
        *sent = int(publisher.sent().size());
        if (publisher.end() != Publish::Publisher::End::Done)
            qWarning("publish ended: %s", qPrintable(publisher.message()));
        return publisher.end() == Publish::Publisher::End::Done;
    }

    // OpenSSH's client sending the same files to the remote folder, the
    // folders made first.
    bool sftpBatch(const QString &remoteFolder)
    {
        // In an sftp batch, a leading "-" lets a failing command not abort the batch, so a folder
        // that already exists is no error. docs comes before docs/2026 because mkdir does not make
        // parents.
        QByteArray batch = "-mkdir " + QFile::encodeName(remoteFolder) + '\n';
        for (const QString &folder : {QStringLiteral("images"), QStringLiteral("css"), QStringLiteral("docs"),
                                      QStringLiteral("docs/2026")})
            batch += "-mkdir " + QFile::encodeName(remoteFolder + QLatin1Char('/') + folder) + '\n';
        for (const QString &file : std::as_const(files))
            batch += "put " + QFile::encodeName(site + QLatin1Char('/') + file) + ' '
                     + QFile::encodeName(remoteFolder + QLatin1Char('/') + file) + '\n';
        const QString batchFile = dir.filePath(QStringLiteral("batch"));
        writeFile(batchFile, batch);
        // BatchMode forbids prompts and StrictHostKeyChecking=yes accepts only the host key
        // written to known_hosts. A null result from the run counts as failure.
        return !PublishTest::run(QStringLiteral("sftp"),
                                 {"-q", "-b", batchFile, "-i", key, "-P", QString::number(port), "-o",
                                  "UserKnownHostsFile=" + knownHosts, "-o", "StrictHostKeyChecking=yes", "-o",
                                  "BatchMode=yes", "root@127.0.0.1"})
                    .isNull();
    }

    // Clearing both the remote folder and the records makes the next publish start from nothing;
    // BM_FirstPublish relies on this to expect every file sent.
    void forget(const QString &remoteFolder)
    {
        QDir(remoteFolder).removeRecursively();
        QDir(recordsFolder).removeRecursively();
    }
};

Bench &bench()
{
    // Built on the first call and shared by every benchmark. The temporary folder and sshd last
    // until the program exits.
    static Bench made;
    return made;
}

bool ready(benchmark::State &state)
{
    if (!bench().failure.isEmpty()) {
        state.SkipWithError(qPrintable(bench().failure));
        return false;
    }
    return true;
}

void BM_SftpBatchFloor(benchmark::State &state)
{
    if (!ready(state))
        return;
    Bench &b = bench();
    const QString remote = b.remote(QStringLiteral("floor"));
    for (auto _ : state) {
        // The timer is paused so that deleting the previous 20 MB is not counted.
        state.PauseTiming();
        b.forget(remote);
        state.ResumeTiming();
        if (!b.sftpBatch(remote)) {
            state.SkipWithError("sftp -b failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFiles * kFileBytes);
    state.counters["files"] = kFiles;
}
BENCHMARK(BM_SftpBatchFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FirstPublish(benchmark::State &state)
{
    if (!ready(state))
        return;
    Bench &b = bench();
    const QString remote = b.remote(QStringLiteral("first"));
    int sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.forget(remote);
        state.ResumeTiming();
        // A publish that ends Done but sends fewer than 200 files also fails.
        if (!b.publish(remote, &sent) || sent != kFiles) {
            state.SkipWithError("the publish did not send every file");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFiles * kFileBytes);
    state.counters["files"] = sent;
}
BENCHMARK(BM_FirstPublish)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The publish after a first one: arg 0, nothing changed; arg 1, one file.
void BM_SecondPublish(benchmark::State &state)
{
    if (!ready(state))
        return;
    Bench &b = bench();
    const QString remote = b.remote(QStringLiteral("second"));
    const bool oneChanged = state.range(0) == 1;
    // The first publish runs outside the timed loop, so each timed round starts with every file
    // remote and recorded.
    b.forget(remote);
    int sent = 0;
    if (!b.publish(remote, &sent)) {
        state.SkipWithError("the first publish failed");
        return;
    }
    // index.html is not one of the generated files, so in the first round it is new; after that,
    // each round writes "Round 1", "Round 2" and so on. Either way exactly one file differs, and
    // sent must be 1.
    const QString changed = b.site + QStringLiteral("/index.html");
    int round = 0;
    for (auto _ : state) {
        if (oneChanged) {
            state.PauseTiming();
            writeFile(changed, "<html>Round " + QByteArray::number(++round) + "</html>");
            state.ResumeTiming();
        }
        if (!b.publish(remote, &sent) || sent != (oneChanged ? 1 : 0)) {
            state.SkipWithError("the second publish sent what had not changed");
            return;
        }
    }
    state.counters["files"] = sent;
    // The site goes back to its 200 generated files.
    QFile::remove(changed);
}
BENCHMARK(BM_SecondPublish)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Publish waits in a QEventLoop, which needs an application object.
    QCoreApplication app(argc, argv);
    return BenchKit::runBenchmarks(argc, argv);
}
