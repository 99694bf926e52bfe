// The HTML core's tokenizer, on the cases where a browser's reading is
// easily missed: what ends a comment and a "<?", and what nothing ends.
#include "html/htmlscan.h"

#include <QStringList>
#include <QTest>

namespace {

// The tokens as "kind[begin,end)", with "+" after a start tag whose content
// is no markup and "…" after a token the source's end cut off.
QString tokens(const QByteArray &source)
{
    // Indexed by int(t.kind), so the names must follow the order of HtmlScan's token kinds.
    static const char *const kKinds[] = {"Text", "Start", "End", "Comment", "Code", "Server"};
    QStringList out;
    // Lexing starts at offset 0; next() fills t and returns false once nothing is left.
    HtmlScan::Lexer lexer(source, 0);
    HtmlScan::Token t;
    while (lexer.next(t)) {
        out << QStringLiteral("%1[%2,%3)%4%5")
                   .arg(QLatin1String(kKinds[int(t.kind)]))
                   .arg(t.begin)
                   .arg(t.end)
                   .arg(t.rawContent ? QStringLiteral("+") : QString())
                   .arg(t.closed ? QString() : QStringLiteral("…"));
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class HtmlScanTest : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("expected");
        // The '>' inside the condition, at offset 13, already ends the "<?", so "1) ?>x" becomes
        // text.
        QTest::newRow("<? ends at the first >") << QByteArray("<?php if ($a > 1) ?>x")
                                                << "Comment[0,14) Text[14,21)";
        QTest::newRow("<? with no > runs to the end") << QByteArray("<?php") << "Comment[0,5)…";
        QTest::newRow("server block") << QByteArray("<% if (a > 1) %>x") << "Server[0,16) Text[16,17)";
        QTest::newRow("comment ended by --!>") << QByteArray("<!-- a --!> b -->c")
                                               << "Comment[0,11) Text[11,18)";
        QTest::newRow("comment ended by -->") << QByteArray("<!-- a --> b --!>c") << "Comment[0,10) Text[10,18)";
        // The "--!>" overlapping the opening "<!--" does not close it, so the comment runs to the
        // "-->" at offset 12.
        QTest::newRow("--!> at the very start ends nothing") << QByteArray("<!--!> a -->b")
                                                             << "Comment[0,12) Text[12,13)";
        // "<!-->" closes straight away, with no "--" before its '>'.
        QTest::newRow("empty comment") << QByteArray("<!-->x") << "Comment[0,5) Text[5,6)";
        QTest::newRow("empty comment with a dash") << QByteArray("<!--->x") << "Comment[0,6) Text[6,7)";
        QTest::newRow("comment left open") << QByteArray("<!-- a -- !>") << "Comment[0,12)…";
        // No end tag ends plaintext, so "</plaintext>" is part of the text, which stays unclosed.
        QTest::newRow("plaintext runs to the end")
            << QByteArray("<plaintext><b>x</plaintext>y") << "Start[0,11)+ Text[11,28)…";
        QTest::newRow("plaintext at the end") << QByteArray("<p><PLAINTEXT>") << "Start[0,3) Start[3,14)+";
        // The title end tag is matched in any case and with a space before its '>'.
        QTest::newRow("title ends at its end tag")
            << QByteArray("<title><b>x</TITLE >y") << "Start[0,7)+ Text[7,11) End[11,20) Text[20,21)";
        QTest::newRow("script without its end tag") << QByteArray("<script>a<b") << "Start[0,8)+ Code[8,11)…";
        // "</" followed by a space is no end tag; "</ b>" becomes a comment of 5 bytes.
        QTest::newRow("end tag without a name") << QByteArray("a</ b>c") << "Text[0,1) Comment[1,6) Text[6,7)";
    }
    void tokens()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, expected);
        // The namespace qualifier selects the free helper, which the slot of the same name would
        // otherwise hide.
        QCOMPARE(::tokens(source), expected);
    }
};

QTEST_GUILESS_MAIN(HtmlScanTest)

#include "htmlscan_test.moc"
