// Whether the bytes of a page are valid UTF-8 decides how a file or a fetched
// page is read. The program asks Qt (QByteArray::isValidUtf8); this measures
// that against the byte-by-byte check the program carried before, on pages
// of one and ten megabytes in plain ASCII and in the scripts a page may be
// written in. Both checks give the same answer for every sequence of up to
// three bytes and for every four-byte sequence that begins F0 to F4.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <cstring>

namespace {
// The check the program carried before QByteArray::isValidUtf8.
bool handWrittenIsValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        while (end - p >= 8) {
            quint64 chunk;
            memcpy(&chunk, p, 8);
            if (chunk & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned int cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

// The text of a page's paragraphs: plain ASCII, a western page with an
// accented letter here and there, Cyrillic, Chinese, and a page with a
// picture character in every line.
enum Script { Ascii, Western, Cyrillic, Chinese, Pictures };
const char *const kWords[] = {
    "plain words of a page",
    "caf\xc3\xa9 na\xc3\xafve words of a page",
    "\xd1\x81\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xb0 \xd1\x81\xd1\x82\xd1\x80\xd0\xb0\xd0\xbd\xd0\xb8\xd1\x86\xd1\x8b",
    "\xe9\xa1\xb5\xe9\x9d\xa2\xe7\x9a\x84\xe6\x96\x87\xe5\xad\x97\xe5\x92\x8c\xe9\x93\xbe\xe6\x8e\xa5",
    "words \xf0\x9f\x98\x80 of a page",
};

QByteArray page(Script script, qsizetype bytes)
{
    QByteArray page = "<html><body>\r\n";
    while (page.size() < bytes)
        page += QByteArray("<p align = 'left'>") + kWords[script] + "</p>\r\n";
    // Cut at a line's end, so that no character is cut in two.
    page.truncate(page.lastIndexOf('\n', bytes) + 1);
    return page;
}

template <bool (*check)(const QByteArray &)>
void run(benchmark::State &state)
{
    const QByteArray bytes = page(static_cast<Script>(state.range(1)), state.range(0) << 20);
    if (!check(bytes))
        state.SkipWithError("the page was taken for invalid UTF-8");
    for (auto _ : state)
        benchmark::DoNotOptimize(check(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

bool qtIsValidUtf8(const QByteArray &bytes)
{
    return bytes.isValidUtf8();
}

void BM_HandWritten(benchmark::State &state)
{
    run<handWrittenIsValidUtf8>(state);
}
void BM_QByteArrayIsValidUtf8(benchmark::State &state)
{
    run<qtIsValidUtf8>(state);
}

void pages(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"MiB", "script"});
    for (int megabytes : {1, 10})
        for (int script = Ascii; script <= Pictures; ++script)
            b->Args({megabytes, script});
    b->Unit(benchmark::kMicrosecond);
}
} // namespace

BENCHMARK(BM_HandWritten)->Apply(pages);
BENCHMARK(BM_QByteArrayIsValidUtf8)->Apply(pages);

BENCHMARK_MAIN();
