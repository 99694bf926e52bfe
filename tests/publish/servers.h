#pragma once

// Real servers for the publishing tests, each started on a free loopback
// port in a temporary folder of its own and ended with the test: OpenSSH's
// sshd for SFTP, pyftpdlib for FTP and FTP with TLS.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PublishTest {

// A loopback port nobody listens on right now.
inline int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &size);
    ::close(s);
    return ntohs(address.sin_port);
}

// Whether something accepts connections on the loopback port.
inline bool listening(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

// A loopback port that takes connections and never says a word: the
// system completes them in its queue, nobody accepts them.
class SilentServer
{
public:
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_socket, 16);
        socklen_t size = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_socket); }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// Runs a program to its end; its output (empty but not null when it said
// nothing), or a null array when it failed.
inline QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    QByteArray output("");
    output += process.readAllStandardOutput() + process.readAllStandardError();
    return output;
}

// The children of a process, by their ids, from /proc.
inline QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 id = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (name) state ppid ...: the name may hold blanks, so from the
        // last parenthesis on.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            children << id;
    }
    return children;
}

// A server process of the test's own; ended, with the processes it started
// for its connections, when it goes.
class Server
{
public:
    ~Server() { stop(); }
    // fileSizeLimit > 0: no file the server writes may grow past that many
    // bytes, as on a disk that is full; a write past it fails (EFBIG), for
    // the signal that would end the server instead is ignored, and stays so
    // in the programs it starts.
    bool start(const QString &program, const QStringList &arguments, int port, qint64 fileSizeLimit = 0)
    {
        m_port = port;
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setChildProcessModifier([fileSizeLimit] {
            if (fileSizeLimit <= 0)
                return;
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(20000))
            return false;
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            if (listening(port))
                return true;
            if (m_process.state() != QProcess::Running)
                return false;
            QThread::msleep(50);
        }
        return false;
    }
    // Cuts every connection at once: the server and the processes it
    // started for them are killed.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // The processes a connection's process started too (a session
        // held up on a pipe), before their parents go and leave them.
        QList<qint64> family = childrenOf(m_process.processId());
        for (qsizetype i = 0; i < family.size(); ++i)
            family << childrenOf(family[i]);
        for (qint64 member : family)
            ::kill(pid_t(member), SIGKILL);
        m_process.kill();
        m_process.waitForFinished(20000);
    }
    void stop() { kill(); }
    QByteArray output() { return m_process.readAll(); }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace PublishTest
