// What CI runs: the test suite, then the same suite under the sanitizers,
// and a sanitizer report fails the run wherever it comes from.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {
const char kRole[] = "CI_TEST_ROLE";

// The faults the sanitized build must catch, made on purpose by this test
// program started again in a role.
int makeFault(const QByteArray &role)
{
    if (role == "address") {
        char *volatile bytes = new char[4];
        delete[] bytes;
        volatile char c = bytes[std::atoi("1")];
        static_cast<void>(c);
    } else if (role == "undefined") {
        volatile int big = INT_MAX;
        volatile int sum = big + std::atoi("1");
        static_cast<void>(sum);
    }
    std::puts("survived");
    return 0;
}

// The properties CTest gives the named test of the build folder.
QJsonObject ctestProperties(const QString &buildDir, const QString &test)
{
    QProcess ctest;
    ctest.setWorkingDirectory(buildDir);
    ctest.start(QStringLiteral("ctest"), {QStringLiteral("--show-only=json-v1"), QStringLiteral("-R"),
                                          QStringLiteral("^%1$").arg(test)});
    if (!ctest.waitForFinished(60000))
        return {};
    const QJsonArray tests = QJsonDocument::fromJson(ctest.readAllStandardOutput()).object().value("tests").toArray();
    QJsonObject properties;
    for (const QJsonValue &entry : tests) {
        if (entry.toObject().value("name").toString() != test)
            continue;
        for (const QJsonValue &property : entry.toObject().value("properties").toArray())
            properties.insert(property.toObject().value("name").toString(), property.toObject().value("value"));
    }
    return properties;
}
} // namespace

class CiTest : public QObject
{
    Q_OBJECT

private slots:
    void runsTheSuiteThenTheSanitizedSuite_data()
    {
        QTest::addColumn<int>("testExit");     // what `make test` ends with
        QTest::addColumn<int>("sanitizeExit"); // what `make sanitize` ends with
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("passes");
        QTest::newRow("both pass") << 0 << 0 << QStringList{"test", "sanitize"} << true;
        QTest::newRow("a test fails") << 2 << 0 << QStringList{"test"} << false;
        QTest::newRow("a sanitized test fails") << 0 << 2 << QStringList{"test", "sanitize"} << false;
    }
    void runsTheSuiteThenTheSanitizedSuite()
    {
        QFETCH(int, testExit);
        QFETCH(int, sanitizeExit);
        QFETCH(QStringList, calls);
        QFETCH(bool, passes);
        // A make of our own, first on the path, notes what it is asked to do.
        QTemporaryDir bin;
        const QString log = bin.filePath(QStringLiteral("calls"));
        QFile make(bin.filePath(QStringLiteral("make")));
        QVERIFY(make.open(QIODevice::WriteOnly));
        make.write("#!/bin/sh\n"
                   "echo \"$(pwd) $*\" >> \"$MAKE_LOG\"\n"
                   "case \"$1\" in test) exit $MAKE_TEST_EXIT;; sanitize) exit $MAKE_SANITIZE_EXIT;; esac\n"
                   "exit 0\n");
        make.close();
        QVERIFY(make.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("MAKE_LOG"), log);
        env.insert(QStringLiteral("MAKE_TEST_EXIT"), QString::number(testExit));
        env.insert(QStringLiteral("MAKE_SANITIZE_EXIT"), QString::number(sanitizeExit));
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(bin.path());
        run.start(QStringLiteral(TAGSMITH_SOURCE_DIR "/.ci/run"), {});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode() == 0, passes);

        QFile made(log);
        QVERIFY(made.open(QIODevice::ReadOnly));
        QStringList seen;
        for (const QByteArray &line : made.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QString call = QString::fromLocal8Bit(line);
            // Run from the top of the source tree, whatever the current folder.
            QVERIFY2(call.startsWith(QStringLiteral(TAGSMITH_SOURCE_DIR " ")), qPrintable(call));
            seen << call.section(QLatin1Char(' '), 1);
        }
        QCOMPARE(seen, calls);
    }

    void sanitizerReportFailsTheTest_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("report");
        QTest::newRow("address error") << QByteArray("address") << "ERROR: AddressSanitizer: heap-use-after-free";
        QTest::newRow("undefined behaviour") << QByteArray("undefined") << "runtime error: signed integer overflow";
    }
    void sanitizerReportFailsTheTest()
    {
#ifndef __SANITIZE_ADDRESS__
        QSKIP("only the sanitized build (make sanitize) checks its sanitizers");
#endif
        QFETCH(QByteArray, fault);
        QFETCH(QString, report);
        // With the environment CTest gives the tests, a report ends the
        // process that makes it.
        QProcess faulty;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRole), QString::fromLatin1(fault));
        faulty.setProcessEnvironment(env);
        faulty.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(faulty.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(faulty.readAllStandardOutput() + faulty.readAllStandardError());
        QVERIFY2(output.contains(report), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("survived")), qPrintable(output));
        QVERIFY(faulty.exitStatus() != QProcess::NormalExit || faulty.exitCode() != 0);

        // A report that a test's helper process makes fails the test too,
        // even where the test does not look at how its helper ended.
        const QJsonObject properties = ctestProperties(QStringLiteral(TAGSMITH_BUILD_DIR), QStringLiteral("ci_test"));
        const QJsonArray patterns = properties.value("FAIL_REGULAR_EXPRESSION").toArray();
        bool caught = false;
        for (const QJsonValue &pattern : patterns)
            caught = caught || QRegularExpression(pattern.toString()).match(output).hasMatch();
        QVERIFY2(caught, qPrintable(QJsonDocument(properties).toJson()));
    }
};

int main(int argc, char *argv[])
{
    if (const QByteArray role = qgetenv(kRole); !role.isEmpty())
        return makeFault(role);
    QCoreApplication app(argc, argv);
    CiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ci_test.moc"
