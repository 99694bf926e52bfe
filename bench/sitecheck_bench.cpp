// How long Site Check takes on a site of 200 pages, each linking to others,
// to places in them and to pictures, against the floor of just reading the
// same 200 files in the same run. The check runs on a worker thread, so the
// time that counts is the wall-clock time until its findings are in.
#include "sitecheck/sitecheck.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int kPages = 200;

bool plainRead(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

// A page of about 12 KB with 60 links and 20 pictures, as a site's pages
// have them; some of them lead nowhere, so that there is something to find.
QByteArray sitePage(int n)
{
    QByteArray page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Page "
                      + QByteArray::number(n) + "</title></head><body>\n<h1 id=\"top-of-page\">Page "
                      + QByteArray::number(n) + "</h1>\n";
    for (int i = 0; i < 20; ++i) {
        const int other = (n * 7 + i * 13) % kPages;
        page += "<p id=\"part" + QByteArray::number(i) + "\">Part " + QByteArray::number(i)
                + " of this page, with <a href=\"page" + QByteArray::number(other) + ".html\">a link</a>, "
                + "<a href=\"page" + QByteArray::number(other) + ".html#part" + QByteArray::number(i % 25)
                + "\">a place there</a> and <a href=\"#part" + QByteArray::number((i + 3) % 22) + "\">one here</a>.\n"
                + "<img src=\"pics/pic" + QByteArray::number((n + i) % 30) + ".png\" alt=\"Picture\" width=\"40\" "
                + "height=\"40\"> Some words to read between the links and the pictures of the page.</p>\n";
    }
    return page + "</body></html>\n";
}

struct Site
{
    QTemporaryDir dir;
    QStringList pages;

    Site()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("pics")));
        QImage image(48, 48, QImage::Format_RGB32);
        for (int p = 0; p < 30; ++p) {
            image.fill(qRgb(p * 8, 100, 200));
            image.save(dir.filePath(QStringLiteral("pics/pic%1.png").arg(p)), "PNG");
        }
        for (int n = 0; n < kPages; ++n) {
            const QString path = dir.filePath(QStringLiteral("page%1.html").arg(n));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(sitePage(n));
            pages << path;
        }
    }
};

Site &site()
{
    static Site made;
    return made;
}

void BM_ReadPagesOnly(benchmark::State &state)
{
    Site &s = site();
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString &path : s.pages) {
            QByteArray bytes;
            plainRead(path, &bytes);
            total += bytes.size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadPagesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CheckSite(benchmark::State &state)
{
    Site &s = site();
    qsizetype findings = 0;
    for (auto _ : state) {
        const SiteCheck::Report report = SiteCheck::check(s.dir.path(), {plainRead, {}, {}});
        findings = report.findings.size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = double(findings);
}
BENCHMARK(BM_CheckSite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
