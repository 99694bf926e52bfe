// The page check: every planted fault found on its line with its sentence,
// the program's own markup (every snippet generator) free of problems but
// for the few findings its windows cannot avoid, the fixes, the places
// reported, and the plain-words table.
#include "tests/pagecheck/pagecheckcases.h"
#include "html/htmlvocabulary.h"
#include "pagecheck/pagescan.h"

#include <QTest>
#include <algorithm>
#include <thread>

using namespace PageCheckCases;

class PageCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void plantedFault_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("problems");
        for (const FaultCase &c : faultCases())
            QTest::newRow(c.name) << c.page << c.line << c.problems;
    }
    // Each fault is found, on its line, with its sentence, and nothing else
    // on the page is called a problem.
    void plantedFault()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, line);
        QFETCH(QStringList, problems);
        const PageCheck::Result result = PageCheck::check(page);
        QVERIFY(result.checked && result.complete);
        QCOMPARE(problemCodes(result), problems);
        for (const PageCheck::Problem &p : result.problems) {
            if (p.level != Level::Problem)
                continue;
            QVERIFY2(p.line == line, qPrintable(describe(result)));
            QCOMPARE(p.plain, PlainWords::sentence(p.code.toUtf8()));
            QVERIFY(!p.plain.isEmpty());
            QVERIFY(!p.detail.isEmpty());
            // The spot is inside the page, on the line given, and its
            // column counts the line's characters up to it.
            QVERIFY(p.offset >= 0 && p.offset + p.length <= page.size());
            const qsizetype lineStart = [&] {
                qsizetype at = 0;
                for (int l = 1; l < p.line; ++l)
                    at = page.indexOf('\n', at) + 1;
                return at;
            }();
            QCOMPARE(p.column, QString::fromUtf8(page.mid(lineStart, p.offset - lineStart)).size() + 1);
        }
    }

    void programMarkup_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("problems");
        for (const GeneratorCase &c : generatorCases())
            QTest::newRow(qPrintable(c.name)) << programPage(c.snippet) << c.problems;
    }
    // What the snippet windows write, wrapped in the page the program makes,
    // is no problem: old style at most.
    void programMarkup()
    {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, problems);
        const PageCheck::Result result = PageCheck::check(page);
        QVERIFY(result.checked && result.complete);
        QVERIFY2(problemCodes(result) == problems, qPrintable(describe(result)));
    }

    // The table builder's <left> and <right> wrappers are the program's own:
    // old style, with a sentence that says so.
    void tableWrapperIsOldStyle()
    {
        const QByteArray page = programPage(
            TableMarkup::opening()
            + TableMarkup::properties(TableMarkup::Alignment::Right, QStringLiteral("0"), QStringLiteral("0"),
                                      QStringLiteral("0"))
            + TableMarkup::cell(QStringLiteral("a")) + TableMarkup::closing(TableMarkup::Alignment::Right));
        const PageCheck::Result result = PageCheck::check(page);
        const PageCheck::Problem *wrapper = findCode(result, QStringLiteral("alignment-wrapper-tag"));
        QVERIFY(wrapper);
        QCOMPARE(wrapper->level, Level::OldStyle);
        QCOMPARE(wrapper->tidyCode, QStringLiteral("UNKNOWN_ELEMENT"));
        QVERIFY(page.mid(wrapper->offset).startsWith("<right>"));
    }

    void fixes_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("after");
        for (const FixCase &c : fixCases())
            QTest::newRow(c.name) << c.page << QString::fromLatin1(c.code) << c.text << c.after;
    }
    // Each fix gives the expected page, and the problem is gone from it.
    void fixes()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QByteArray, after);
        const PageCheck::Result before = PageCheck::check(page);
        const PageCheck::Problem *problem = findCode(before, code);
        QVERIFY2(problem, qPrintable(describe(before)));
        QVERIFY(problem->fix != PageCheck::FixKind::None);
        const std::optional<PageCheck::Edit> edit = PageCheck::fix(page, *problem, text);
        QVERIFY(edit);
        QCOMPARE(edit->appliedTo(page), after);
        // One edit: the page outside its span is the page before, byte for byte.
        QCOMPARE(after.left(edit->offset), page.left(edit->offset));
        QCOMPARE(after.mid(edit->offset + edit->inserted.size()), page.mid(edit->offset + edit->removed));
        QVERIFY2(!findCode(PageCheck::check(after), code), qPrintable(describe(PageCheck::check(after))));
    }

    // A fix that no longer fits the page (the picture is gone, the tag
    // already has its text) changes nothing.
    void fixesRefuseAPageThatChanged()
    {
        const QByteArray page = handPage("<p><img src = 'me.png'></p>");
        const PageCheck::Result problemResult = PageCheck::check(page);
        const PageCheck::Problem *problem = findCode(problemResult, QStringLiteral("picture-without-alt"));
        QVERIFY(problem);
        QVERIFY(!PageCheck::fix(handPage("<p>No picture here any more.</p>"), *problem));
        QVERIFY(!PageCheck::fix(handPage("<p><img alt = '' src = 'me.png'></p>"), *problem));
        PageCheck::Problem nothingToDo = *problem;
        nothingToDo.fix = PageCheck::FixKind::None;
        QVERIFY(!PageCheck::fix(page, nothingToDo));
        QVERIFY(!PageCheck::quoteAttributeValue(page, 0));
        QVERIFY(!PageCheck::closeTag(page, page.size() + 1, "b"));

        const QByteArray untitled = "<html><head><title></title></head><body><p>Text.</p></body></html>";
        const PageCheck::Result noTitleResult = PageCheck::check(untitled);
        const PageCheck::Problem *noTitle = findCode(noTitleResult, QStringLiteral("page-without-title"));
        QVERIFY(noTitle);
        QVERIFY(PageCheck::fix(untitled, *noTitle, QStringLiteral("Mine")));
        QVERIFY(!PageCheck::fix(handPage("<p>Titled meanwhile.</p>"), *noTitle, QStringLiteral("Mine")));

        const QByteArray unclosed = handPage("<p>This is <b>important</p>");
        const PageCheck::Result openResult = PageCheck::check(unclosed);
        const PageCheck::Problem *open = findCode(openResult, QStringLiteral("tag-left-open"));
        QVERIFY(open);
        QVERIFY(PageCheck::fix(unclosed, *open));
        QVERIFY(!PageCheck::fix(handPage("<p>This is <i>important</p>"), *open));
    }

    void places_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("spot");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        for (const PlaceCase &c : placeCases())
            QTest::newRow(c.name) << c.page << QString::fromLatin1(c.code) << c.spot << c.line << c.column;
    }
    void places()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, code);
        QFETCH(QByteArray, spot);
        QFETCH(int, line);
        QFETCH(int, column);
        const PageCheck::Result result = PageCheck::check(page);
        const PageCheck::Problem *p = findCode(result, code);
        QVERIFY2(p, qPrintable(describe(result)));
        QCOMPARE(p->offset, page.indexOf(spot));
        QCOMPARE(p->line, line);
        QCOMPARE(p->column, column);
        QVERIFY(p->length > 0);
        QVERIFY(page.mid(p->offset, p->length).startsWith(spot.left(p->length)));
    }

    // An empty page is not checked for anything; a page over the limit is
    // not checked at all.
    void limits()
    {
        const PageCheck::Result empty = PageCheck::check(QByteArray("\r\n  \r\n"));
        QVERIFY(empty.checked);
        QVERIFY(empty.problems.isEmpty());
        // The program's own new page has no text yet to name with a title.
        const PageCheck::Result fresh = PageCheck::check(QByteArray("<html>"));
        QVERIFY(fresh.checked);
        QCOMPARE(problemCodes(fresh), QStringList());

        QByteArray big = handPage("<p><img src = 'me.png'></p>");
        big += QByteArray(PageCheck::kMaxCheckedBytes - big.size(), ' ');
        QCOMPARE(big.size(), PageCheck::kMaxCheckedBytes);
        big += ' ';
        const PageCheck::Result over = PageCheck::check(big);
        QVERIFY(!over.checked);
        QVERIFY(over.problems.isEmpty());
    }

    // An old page that never closes its <font> tags keeps Tidy busy for
    // minutes; the check stops Tidy within its budget, and our own checks
    // still report every tag left open.
    void tangledPageIsCutShort()
    {
        QByteArray page = "<html><head><title>Old page</title></head><body>\r\n";
        int paragraphs = 0;
        while (page.size() < 200 * 1024) {
            page += "<p><font size = '3'>Paragraph " + QByteArray::number(++paragraphs) + " of an old page.</p>\r\n";
        }
        const PageCheck::Result result = PageCheck::check(page);
        QVERIFY(result.checked);
        QVERIFY(!result.complete);
        QCOMPARE(problemCodes(result).count(QStringLiteral("tag-left-open")), paragraphs);
    }

    void deepPages_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("leftOpen");
        const QByteArray start = "<html><head><title>Deep page</title></head><body>\r\n";
        auto repeated = [&](const QByteArray &piece, int times, const QByteArray &tail = {}) {
            QByteArray page = start;
            for (int n = 0; n < times; ++n)
                page += piece;
            return page + tail + "\r\n</body></html>\r\n";
        };
        // Many tags that the browser closes on its own (the span at its
        // division's end, the table at the next table) are no deep page.
        QTest::newRow("spans closed with their divisions")
            << repeated("<div align = 'center'><span style = 'color: red'>Words</div>\r\n", 1500) << 0;
        QTest::newRow("tables opened twice")
            << repeated("<table><table border = '1'><tr><td>Cell</td></tr></table>\r\n", 1500) << 0;
        QTest::newRow("fonts left open in paragraphs")
            << repeated("<p><font size = '3'>Words</font><font color = 'navy'>Blue</p>\r\n", 1500) << 1500;
        // Deeper than a browser builds: every level still counts.
        QTest::newRow("divisions inside one another, never closed")
            << repeated("<div align = 'center'>Level ", 2000) << 2000;
        QTest::newRow("divisions inside one another, all closed")
            << repeated("<div align = 'center'>Level ", 2000, QByteArray("</div>").repeated(2000)) << 0;
        QTest::newRow("divisions inside one another, the inner half closed")
            << repeated("<div align = 'center'>Level ", 2000, QByteArray("</div>").repeated(1000)) << 1000;
    }
    // Pages of thousands of tags: the tags left open are found whether the
    // page is deep or only long.
    void deepPages()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, leftOpen);
        const PageCheck::Result result = PageCheck::check(page);
        QVERIFY(result.checked);
        int found = 0;
        for (const PageCheck::Problem &p : result.problems)
            found += p.code == QLatin1String("tag-left-open");
        QCOMPARE(found, leftOpen);
    }

    // Page Check knows every attribute of the HTML core's table: an
    // attribute that completion offers is never called misspelt.
    void tableAttributesAreKnown()
    {
        for (const HtmlVocabulary::Attribute &a : HtmlVocabulary::attributes()) {
            const QByteArray name(a.name.data(), qsizetype(a.name.size()));
            QVERIFY2(PageScan::isKnownAttribute(name), name.constData());
        }
        const QByteArray page = handPage("<p><img src = 'me.png' alt = 'Me' imagesrcset = 'me2.png 2x'></p>");
        QVERIFY2(!findCode(PageCheck::check(page), QStringLiteral("misspelt-attribute")),
                 qPrintable(describe(PageCheck::check(page))));
    }

    // Checks run side by side in worker threads give what they give alone.
    void threads()
    {
        std::vector<QByteArray> pages;
        for (const FaultCase &c : faultCases())
            pages.push_back(c.page);
        std::vector<QString> alone;
        for (const QByteArray &page : pages)
            alone.push_back(describe(PageCheck::check(page)));
        std::vector<std::vector<QString>> together(4, std::vector<QString>(pages.size()));
        std::vector<std::thread> workers;
        for (size_t w = 0; w < together.size(); ++w) {
            workers.emplace_back([&, w] {
                for (int round = 0; round < 3; ++round) {
                    for (size_t i = 0; i < pages.size(); ++i)
                        together[w][(i + w) % pages.size()] =
                            describe(PageCheck::check(pages[(i + w) % pages.size()]));
                }
            });
        }
        for (std::thread &t : workers)
            t.join();
        for (const std::vector<QString> &results : together) {
            for (size_t i = 0; i < pages.size(); ++i)
                QCOMPARE(results[i], alone[i]);
        }
    }

    void levelNames()
    {
        QCOMPARE(PageCheck::levelText(Level::Problem), QStringLiteral("Problem"));
        QCOMPARE(PageCheck::levelText(Level::OldStyle), QStringLiteral("Old style, still works"));
    }

    // The table: one entry a code, each with its sentence; Tidy's codes are
    // codes Tidy has, our own are the ones our checks give on the test pages.
    void plainWordsTable()
    {
        QSet<QString> ownCodesSeen;
        auto collect = [&](const QByteArray &page) {
            for (const PageCheck::Problem &p : PageCheck::check(page).problems) {
                if (p.tidyCode.isEmpty() || p.code != p.tidyCode)
                    ownCodesSeen.insert(p.code);
            }
        };
        for (const FaultCase &c : faultCases())
            collect(c.page);
        for (const GeneratorCase &c : generatorCases())
            collect(programPage(c.snippet));
        QSet<QByteArray> keys;
        for (const PlainWords::Entry &e : PlainWords::entries()) {
            const QByteArray code(e.code);
            QVERIFY2(!keys.contains(code), e.code);
            keys.insert(code);
            QVERIFY2(QByteArray(e.sentence).size() > 40, e.code);
            if (code == code.toUpper())
                QVERIFY2(PageCheck::isTidyCode(code), e.code);
            else
                QVERIFY2(ownCodesSeen.contains(QString::fromLatin1(code)), e.code);
            QCOMPARE(PlainWords::level(code), e.level);
        }
        QVERIFY(!PageCheck::isTidyCode("NO_SUCH_MESSAGE"));
        QCOMPARE(PlainWords::level("NO_SUCH_MESSAGE"), Level::OldStyle);
        QVERIFY(PlainWords::sentence("NO_SUCH_MESSAGE").isEmpty());
    }
};

QTEST_GUILESS_MAIN(PageCheckTest)

#include "pagecheck_test.moc"
